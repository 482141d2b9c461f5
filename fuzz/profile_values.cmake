# Named profile values as the session bus hands them to Monitor (SetProfileValues).
mt_fuzz_target(profile_values ${CMAKE_CURRENT_SOURCE_DIR}/profile_values.cpp)
target_link_libraries(profile_values PRIVATE common)
