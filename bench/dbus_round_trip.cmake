# The session bus's round trip, driven by bench/dbus_calls.py (it is not run
# on its own: it needs Monitor on a private bus).
if(NOT TARGET morvath-t60r)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Core DBus)
add_executable(dbus_round_trip ${CMAKE_CURRENT_SOURCE_DIR}/dbus_round_trip.cpp)
set_target_properties(dbus_round_trip PROPERTIES AUTOMOC ON
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-tools)
target_link_libraries(dbus_round_trip PRIVATE Qt6::Core Qt6::DBus)
