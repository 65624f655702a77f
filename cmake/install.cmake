# What installs, as a desktop application does: the program, its launcher entry, its AppStream
# metadata, its icon in the hicolor theme, its manual page, and the copyright and changelog of
# its package. scripts/package installs this under /usr into a staging folder and packs that.
include(GNUInstallDirs)

set(desktop_files ${PROJECT_SOURCE_DIR}/resources/desktop)
# The identifier names the entry, the metadata and the icon, so the desktop matches the window
# (whose application id and WM_CLASS it is) to its launcher.
set(app_id com.tallyvane.desktop)
set(installed_out ${CMAKE_BINARY_DIR}/installed)
file(MAKE_DIRECTORY ${installed_out})

# An installed program must carry the real page; refused before anything is copied.
if(TALLYVANE_PLACEHOLDER_PAGE)
  install(CODE "message(FATAL_ERROR \"The program embeds the placeholder page, since ui/dist was missing when it \
was configured: build the page (scripts/build-page) and the program again before installing or packaging it.\")")
endif()

install(TARGETS tallyvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop_files}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_files}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${icon_svg} DESTINATION ${icon_theme}/scalable/apps RENAME ${app_id}.svg)
foreach(size IN LISTS TALLYVANE_THEME_ICON_SIZES)
  install(FILES ${shell_out}/icon-${size}.png DESTINATION ${icon_theme}/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()

# The manual page and the changelog are installed compressed at the highest level and without a
# time stamp, as Debian's policy asks, so two builds of one source give the same package.
configure_file(${desktop_files}/tallyvane.1.in ${installed_out}/tallyvane.1 @ONLY)
configure_file(${desktop_files}/changelog ${installed_out}/changelog COPYONLY)
set(compressed "")
foreach(file tallyvane.1 changelog)
  add_custom_command(OUTPUT ${installed_out}/${file}.gz
    COMMAND gzip -9 -n -f -k ${installed_out}/${file}
    DEPENDS ${installed_out}/${file}
    COMMENT "Compressing ${file}")
  list(APPEND compressed ${installed_out}/${file}.gz)
endforeach()
# Built with the program, so that whatever built it can also install it.
add_custom_target(tallyvane_installed_files DEPENDS ${compressed})
add_dependencies(tallyvane tallyvane_installed_files)
install(FILES ${installed_out}/tallyvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${desktop_files}/copyright ${installed_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
