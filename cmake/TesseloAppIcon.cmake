# The application icon: one SVG drawn for the program, rendered at build time to the PNG sizes
# desktops look up in the hicolor theme (rsvg-convert, Debian package librsvg2-bin). Sets
# TESSELO_APP_ICON_SVG and TESSELO_APP_ICON_PNG_<size> for the window icon and the install rules.
find_program(TESSELO_RSVG_CONVERT rsvg-convert)
if(NOT TESSELO_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found (Debian package librsvg2-bin): run scripts/setup-machine")
endif()
set(TESSELO_APP_ICON_SVG ${PROJECT_SOURCE_DIR}/resources/desktop/tesselo.svg)
set(TESSELO_APP_ICON_SIZES 16 24 32 48 64 128 256)
set(TESSELO_APP_ICON_PNGS)
foreach(size IN LISTS TESSELO_APP_ICON_SIZES)
  set(png ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/tesselo.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
                     COMMAND ${TESSELO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${TESSELO_APP_ICON_SVG}
                     DEPENDS ${TESSELO_APP_ICON_SVG}
                     COMMENT "Rendering the ${size}px application icon" VERBATIM)
  set(TESSELO_APP_ICON_PNG_${size} ${png})
  list(APPEND TESSELO_APP_ICON_PNGS ${png})
endforeach()
# Every size is built, also those only the install rules use.
add_custom_target(tesselo_app_icons ALL DEPENDS ${TESSELO_APP_ICON_PNGS})
