# The profile list's fill against `du -sb`; include() it from bench/CMakeLists.txt.
add_executable(profilfill_bench ${CMAKE_CURRENT_LIST_DIR}/profilfill_bench.cpp)
target_link_libraries(profilfill_bench PRIVATE tvillo_windows)
