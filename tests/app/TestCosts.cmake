# Read by CTest after the app's tests are discovered (tests/CMakeLists.txt: COST, TIMED).
foreach(test IN LISTS app_desktop_tests_TESTS)
  # It counts the strip's repaints for 21 seconds.
  if(test MATCHES "ACompositorStartedWhileTheProgramRunsLeavesTheStripDrawing")
    set_tests_properties("${test}" PROPERTIES COST 122)
  endif()
endforeach()
foreach(test IN LISTS app_sway_tests_TESTS)
  # The drag-down log is up within ten seconds of a click, which takes nine here.
  if(test MATCHES "TheDragDownLogIsUpWithinTenSecondsOfAClickInANativeWindow")
    set_tests_properties("${test}" PROPERTIES PROCESSORS 2 COST 109)
  endif()
endforeach()
foreach(test IN LISTS app_x11_tests_TESTS)
  # Ten seconds of a busy stage in care, between waits for a bubble to show before and after.
  if(test MATCHES "NoFleaLineShowsOnABusyStageWhileAConversationIsInCare")
    set_tests_properties("${test}" PROPERTIES COST 30 TIMEOUT 300)
  endif()
endforeach()
