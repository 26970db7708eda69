# Run by cmake --install after the files are in place: the commands on
# PATH, the desktop entry, the desktop's databases, and the manifest of
# everything installed. The desktop entry offers the program for folders
# and scan files (MimeType) but makes it no default: no mimeapps.list is
# written.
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
MimeType=inode/directory;application/x-tormaven-scan;
")
message(STATUS "Installing: ${desktop}")
list(APPEND installed "${desktop}")
foreach(nSize ${TORMAVEN_ICON_SIZES})
    list(APPEND installed "${root}/share/icons/hicolor/${nSize}x${nSize}/apps/tormaven.png")
endforeach()
foreach(rel ${TORMAVEN_DATA_FILES})
    list(APPEND installed "${root}/${rel}")
endforeach()

# The databases of file types and of the programs for them, where their
# programs are on PATH: quietly, and an update that fails or is missing
# fails nothing (the desktop then learns of the type at its next update).
# What the updates made that was not there before belongs to this
# installation (StartInstall): a file with its SHA-256, so that the
# uninstaller removes it only while no other installation has updated it
# since, and a folder as made.
function(tormaven_update_database program rel)
    find_program(tool NAMES ${program} PATHS ENV PATH NO_DEFAULT_PATH NO_CACHE)
    if(NOT tool OR NOT IS_DIRECTORY "${root}/${rel}")
        return()
    endif()
    execute_process(COMMAND "${tool}" "${root}/${rel}" RESULT_VARIABLE result
                    OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
    if(result STREQUAL "0")
        message(STATUS "Updated: ${root}/${rel}")
    else()
        message(STATUS "Not updated (${program}: ${result}): ${root}/${rel}")
    endif()
endfunction()
if("$ENV{DESTDIR}" STREQUAL "")
    tormaven_update_database(update-mime-database share/mime)
    tormaven_update_database(update-desktop-database share/applications)
    # Links to folders are not followed.
    cmake_policy(PUSH)
    cmake_policy(SET CMP0009 NEW)
    file(GLOB_RECURSE made LIST_DIRECTORIES true RELATIVE "${root}" "${root}/share/mime/*")
    cmake_policy(POP)
    if(EXISTS "${root}/share/applications/mimeinfo.cache")
        list(APPEND made share/applications/mimeinfo.cache)
    endif()
    foreach(rel ${made})
        list(FIND TORMAVEN_DATABASE_BEFORE "${rel}" nAt)
        if(NOT nAt EQUAL -1 OR rel MATCHES "^share/mime/packages(/|$)")
            continue()
        endif()
        if(IS_DIRECTORY "${root}/${rel}" AND NOT IS_SYMLINK "${root}/${rel}")
            list(APPEND TORMAVEN_MADE_DIRS "${rel}")
        else()
            list(APPEND installed "${root}/${rel}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES TORMAVEN_MADE_DIRS)
endif()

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
