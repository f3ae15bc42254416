# The software canvas, bitmaps, JPEG decoding and pictures (no screen backend needed).
add_project_test(GraphicsTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GraphicsColorFontTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GraphicsCanvasTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GraphicsBitmapTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GraphicsPictureTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/JPEGImageTest.cpp
  LIBS framework framework_testing JPEG::JPEG)
target_compile_definitions(GraphicsTest PRIVATE GRAPHICS_JPEG_DIR="${CMAKE_CURRENT_LIST_DIR}/data/jpeg")
