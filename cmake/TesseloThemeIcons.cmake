# The fallback set of button icons, for desktops whose icon theme lacks a name (and headless runs):
# Adwaita's icons, copied at build time from Debian's adwaita-icon-theme (LGPL-3 or CC-BY-SA-3.0;
# its copyright file is installed beside the program's README). Each is compiled into the program
# as ":/theme-icons/<size>/<freedesktop name>.png". Sets TESSELO_THEME_ICON_FILES.
set(TESSELO_ADWAITA_DIR /usr/share/icons/Adwaita)
set(TESSELO_THEME_ICON_NAMES
  document-new document-open document-open-recent document-save edit-undo edit-redo view-wrapped
  format-indent-more edit-find view-fullscreen view-refresh process-stop window-close
  media-playlist-repeat)
set(TESSELO_THEME_ICON_FILES)
foreach(size 16 24 32 48)
  foreach(name IN LISTS TESSELO_THEME_ICON_NAMES)
    file(GLOB found ${TESSELO_ADWAITA_DIR}/${size}x${size}/*/${name}-symbolic.symbolic.png)
    if(NOT found)
      message(FATAL_ERROR "The Adwaita icon '${name}' (${size}px) is missing: run scripts/setup-machine "
                          "(Debian package adwaita-icon-theme).")
    endif()
    list(GET found 0 source)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/theme-icons/${size}/${name}.png)
    configure_file(${source} ${copy} COPYONLY)
    list(APPEND TESSELO_THEME_ICON_FILES ${copy})
  endforeach()
endforeach()
