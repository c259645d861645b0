# cmake -DBUILD_DIR=… -DTARGET=… -DEXPECT=regex -P BuildFails.cmake
# Passes only when building TARGET fails with a message matching EXPECT: a check that some code
# does not compile, which a build that fails for another reason does not pass.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "❌ ${TARGET} compiled, and must not")
endif()
if(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "❌ ${TARGET} did not compile, but not for '${EXPECT}':\n${output}")
endif()
message(STATUS "✅ ${TARGET} does not compile: ${EXPECT}")
