# Encoding checks on the committed card picture and icon (written by tools/cardphoto).
add_project_test(CardPhotoTest LABEL unit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CardPhotoTest.cpp
  LIBS JPEG::JPEG)
target_compile_definitions(CardPhotoTest PRIVATE
  CARD_JPEG="${PROJECT_SOURCE_DIR}/settings/data/card.jpg"
  MAIN_ICON="${PROJECT_SOURCE_DIR}/settings/data/MAINICON.ico")
