# Read by CTest after the crisis check's tests are discovered (see CMakeLists.txt).
foreach(test IN LISTS crisis_tests_TESTS)
  if(test MATCHES "TheWeightsAreTheOnesTrainedOnTheCorpusAsItIsReadNow")
    set_tests_properties("${test}" PROPERTIES COST 11)
  elseif(test MATCHES "NoEverydayOpenerTakesACrisisAway")
    # Every crisis of the table after every opener: about 20 s each under the sanitizers.
    set_tests_properties("${test}" PROPERTIES COST 20)
  endif()
endforeach()
