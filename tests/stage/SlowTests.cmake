# Read by CTest after the stage tests are discovered: the kept-picture cases repaint the stage
# frame after frame at four sizes (most of the program's run time) and carry the label "slow", so
# that a quick run can leave them out: ctest -LE slow. At 5 to 9 s each they also start early
# (tests/CMakeLists.txt: COST).
foreach(test IN LISTS stage_tests_TESTS)
  if(test MATCHES "TheKeptPictureIsTheWholePictureFrameAfterFrame")
    set_tests_properties("${test}" PROPERTIES LABELS slow COST 6)
  endif()
endforeach()
