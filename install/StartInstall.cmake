# Run by cmake --install before the first file is put in place: refuses an
# installation folder that the install rules or the desktop entry cannot
# name, and notes which of the installation's folders do not exist yet, so
# that the uninstaller removes the folders this installation made and no
# other. A re-install keeps the first installation's record.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# A ";" splits the path into a list of paths, the install rules read a "\"
# as the start of an escape, and a control character breaks the desktop
# entry's lines.
set(refused FALSE)
string(FIND "${root}" ";" nAt)
if(NOT nAt EQUAL -1)
    set(refused TRUE)
endif()
string(FIND "${root}" "\\" nAt)
if(NOT nAt EQUAL -1)
    set(refused TRUE)
endif()
foreach(nCode RANGE 1 31)
    string(ASCII ${nCode} ch)
    string(FIND "${root}" "${ch}" nAt)
    if(NOT nAt EQUAL -1)
        set(refused TRUE)
    endif()
endforeach()
string(ASCII 127 ch)
string(FIND "${root}" "${ch}" nAt)
if(NOT nAt EQUAL -1)
    set(refused TRUE)
endif()
if(refused)
    message(FATAL_ERROR "Tormaven cannot be installed into \"${root}\": the path holds a \";\", "
                        "a \"\\\" or a control character. Nothing was installed.")
endif()

# The folders made by this installation, relative to the prefix ("." for
# the prefix itself). An installation into a staging folder (DESTDIR, as a
# package is made) cannot know which folders the real one will make: it
# names none, and the package manager keeps the folders.
set(TORMAVEN_MADE_DIRS "")
set(manifest "${root}/${TORMAVEN_PROGRAM_DIR}/tormaven.manifest")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    message(STATUS "Staged in DESTDIR: the manifest names no folders made")
elseif(EXISTS "${manifest}")
    file(STRINGS "${manifest}" lines REGEX "\tfolder$")
    foreach(line ${lines})
        string(REGEX REPLACE "\tfolder$" "" rel "${line}")
        list(APPEND TORMAVEN_MADE_DIRS "${rel}")
    endforeach()
else()
    if(NOT IS_DIRECTORY "${root}")
        list(APPEND TORMAVEN_MADE_DIRS ".")
    endif()
    foreach(dir ${TORMAVEN_INSTALL_DIRS})
        string(REPLACE "/" ";" names "${dir}")
        set(rel "")
        foreach(name ${names})
            if(rel STREQUAL "")
                set(rel "${name}")
            else()
                set(rel "${rel}/${name}")
            endif()
            if(NOT IS_DIRECTORY "${root}/${rel}")
                list(APPEND TORMAVEN_MADE_DIRS "${rel}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES TORMAVEN_MADE_DIRS)
endif()

# The desktop's databases of file types (PREFIX/share/mime, from its
# packages/) and of the programs for them (mimeinfo.cache in
# PREFIX/share/applications), which FinishInstall brings up to date: what
# of them is there before, so that the files and folders the update makes
# count as this installation's, and go with it. A re-install counts those
# the first installation made as its own again. A staged installation
# updates nothing (the package manager's triggers do it).
set(TORMAVEN_DATABASE_BEFORE "")
if("$ENV{DESTDIR}" STREQUAL "")
    # Links to folders are not followed.
    cmake_policy(PUSH)
    cmake_policy(SET CMP0009 NEW)
    file(GLOB_RECURSE TORMAVEN_DATABASE_BEFORE LIST_DIRECTORIES true RELATIVE "${root}"
         "${root}/share/mime/*")
    cmake_policy(POP)
    if(EXISTS "${root}/share/applications/mimeinfo.cache")
        list(APPEND TORMAVEN_DATABASE_BEFORE share/applications/mimeinfo.cache)
    endif()
    if(EXISTS "${manifest}")
        file(STRINGS "${manifest}" lines REGEX "^share/(mime/|applications/mimeinfo\\.cache\t)")
        foreach(line ${lines})
            string(REGEX REPLACE "\t[^\t]*$" "" rel "${line}")
            list(REMOVE_ITEM TORMAVEN_DATABASE_BEFORE "${rel}")
        endforeach()
    endif()
endif()
