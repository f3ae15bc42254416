# Highlight ring blend: worked values, untouched areas, white core, and the
# fast path against the per-pixel reference.
add_project_test(BlendRingTest LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BlendRingTest.cpp
  LIBS setupctrls_blend)
