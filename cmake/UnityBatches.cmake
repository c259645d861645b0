# Batches of even size. CMake fills each batch up to its size and leaves the rest to a last one:
# 35 files in batches of 16 make 16, 16 and 3, and those 3 files cost a whole batch's reading of
# the toolkit's, nlohmann's and the standard headers. Here a target's n files go in as few batches
# of at most `limit` as hold them, each as large as the others (35 in batches of at most 24: 18
# and 17).
function(tt_even_unity_batches target limit)
  get_target_property(sources ${target} SOURCES)
  set(count 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    # Files with options of their own are compiled alone (CMake leaves them out of batches).
    set(alone FALSE)
    foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    if(NOT alone)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(limit EQUAL 0 OR count EQUAL 0)
    set(size ${limit})
  else()
    math(EXPR batches "(${count} + ${limit} - 1) / ${limit}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
endfunction()
