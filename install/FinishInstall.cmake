# Run by cmake --install after the files are in place: the commands on
# PATH, the desktop entry, and the manifest of everything installed. The
# desktop entry offers the program for folders (MimeType) but makes it no
# default: no mimeapps.list is written, nor any cache of other programs'
# entries.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(folder "${root}/${TORMAVEN_PROGRAM_DIR}")
set(installed
    "${folder}/tormaven" "${folder}/tormaven.hlp" "${folder}/tormaven-scan")

# PREFIX/bin/NAME -> ../lib/tormaven/NAME
file(MAKE_DIRECTORY "${root}/bin")
foreach(name tormaven tormaven-scan)
    file(REMOVE "${root}/bin/${name}")
    file(CREATE_LINK "../${TORMAVEN_PROGRAM_DIR}/${name}" "${root}/bin/${name}" SYMBOLIC)
    message(STATUS "Installing: ${root}/bin/${name}")
    list(APPEND installed "${root}/bin/${name}")
endforeach()

# Exec names the program by its path as a quoted argument: the quoting
# escapes \ " ` $, and the desktop entry's string escaping then doubles
# every backslash; a percent sign is written twice.
set(exec "${CMAKE_INSTALL_PREFIX}/${TORMAVEN_PROGRAM_DIR}/tormaven")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(desktop "${root}/share/applications/tormaven.desktop")
file(WRITE "${desktop}" "[Desktop Entry]
Type=Application
Name=Tormaven
GenericName=Disk Usage
Comment=Show how much disk space a folder and its sub-folders take
Exec=\"${exec}\" %f
Icon=tormaven
Terminal=false
Categories=System;Filesystem;
Keywords=disk;usage;space;folder;size;
MimeType=inode/directory;
")
message(STATUS "Installing: ${desktop}")
list(APPEND installed "${desktop}")
foreach(nSize ${TORMAVEN_ICON_SIZES})
    list(APPEND installed "${root}/share/icons/hicolor/${nSize}x${nSize}/apps/tormaven.png")
endforeach()
foreach(rel ${TORMAVEN_DATA_FILES})
    list(APPEND installed "${root}/${rel}")
endforeach()

# The manifest: each file relative to the prefix, a tab, and its SHA-256
# (or "link"); then the folders this installation made.
set(manifest "# What this installation of Tormaven put in place, relative to the prefix:\n")
string(APPEND manifest "# the path, a tab, and the file's SHA-256, \"link\" for a symbolic link,\n")
string(APPEND manifest "# or \"folder\" for a folder it made (\".\" is the prefix).\n")
foreach(path ${installed})
    file(RELATIVE_PATH rel "${root}" "${path}")
    if(IS_SYMLINK "${path}")
        set(tag link)
    else()
        file(SHA256 "${path}" tag)
    endif()
    string(APPEND manifest "${rel}\t${tag}\n")
endforeach()
foreach(rel ${TORMAVEN_MADE_DIRS})
    string(APPEND manifest "${rel}\tfolder\n")
endforeach()
file(WRITE "${folder}/tormaven.manifest" "${manifest}")
message(STATUS "Installing: ${folder}/tormaven.manifest")
