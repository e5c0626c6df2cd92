# The type checker over the standard library and /usr/share/gocode.
add_executable(types_driver ${CMAKE_CURRENT_LIST_DIR}/types_driver.cpp)
target_link_libraries(types_driver PRIVATE gotypes)
