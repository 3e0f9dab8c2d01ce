# Which folder's libraries may link which. Each folder names the folders right below it
# that its libraries link; they may link those and everything those may link, and the
# libraries of their own folder. "wx" marks the folders where windows are: only their
# libraries may link wxWidgets. A folder not in the table takes the entry of the
# nearest folder above it that is. Every folder of the table must exist. Programs and
# tests link what they need.
#
# The stand-in pattern manager (engines/patmanager) implements the API header of the
# client library that loads it and links nothing of it.
set(TQ_LAYERS
  "platform:"
  "platform/automation: platform"
  "platform/com: platform"
  "platform/modeshare: platform"
  "platform/wx: platform wx"
  "textscan: platform"
  "tq/script/regex:"
  "tq/core: platform/automation"
  "tq/dictionary: tq/core"
  # The grammar library, the pattern manager and the thesaurus link no more than the platform.
  "engines: platform"
  "engines/server: tq/dictionary platform/automation"
  "tq/document: tq/core tq/script/regex"
  "tq/document/editor: tq/document"
  "tq/document/editor/wx: tq/document/editor platform/wx wx"
  # The importer serves the editor's file operations (editor_file_importer.h).
  "tq/import: tq/document tq/document/editor textscan"
  "tq/script: tq/core tq/script/regex"
  "tq/dictionary_ui: tq/dictionary"
  "tq/dictionary_ui/wx: tq/dictionary_ui platform/wx wx"
  "tq/writing: engines tq/core"
  "tq/writing/wx: tq/writing platform/wx wx"
  "tq/workspace/base: tq/import tq/script tq/document/editor platform/wx wx"
  "tq/workspace/run: tq/workspace/base wx"
  "tq/workspace/word: tq/workspace/base tq/dictionary_ui wx"
  "tq/workspace/view: tq/workspace/word tq/workspace/run tq/dictionary_ui/wx tq/writing wx"
  "tq/workspace/settings: tq/workspace/base tq/dictionary_ui/wx tq/document/editor/wx wx"
  "tq/workspace/print: tq/workspace/base tq/document/editor/wx wx"
  "tq/workspace/mail: tq/workspace/base wx"
  "tq/workspace/requests: tq/workspace/view wx"
  "tq/workspace/script_view: tq/workspace/view wx"
  "tq/workspace/app: tq/workspace/settings tq/workspace/print tq/document/editor/wx tq/workspace/mail tq/workspace/requests tq/workspace/script_view tq/writing/wx wx"
  "tq/workspace: tq/workspace/app"
  "parlink2wemble: textscan platform/automation"
  # The loader holds its libraries' objects with the object runtime's reference count.
  "parlinkloader: platform platform/com"
  "parlink2: parlinkloader platform/com"
  "ieoltrex: parlinkloader"
  # The host program (ieoltrex/host/main.cpp) also links ieoltrex/wx: the add-in's settings
  # and progress windows are wx windows that the host process opens.
  "ieoltrex/host: ieoltrex"
  "ieoltrex/wx: ieoltrex platform/wx wx"
  # Test support of every folder's tests: a test's own settings, and the engine servers
  # registered for its private bus.
  "testing: platform/automation"
)

# API headers of the libraries loaded at run time: any folder may include them (they
# declare what the loader binds; nothing links those libraries for their callers).
set(TQ_LAYER_LOADED_APIS
  parlink2wemble/parlink2wemble.h
  parlink2wemble/pat_manager_api.h
)

# The folder of the table that holds `dir` (relative to the tree's root), or "".
function(_tq_layer_of dir out)
  set(best "")
  set(bestLength -1)
  foreach(entry IN LISTS TQ_LAYERS)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    string(LENGTH "${folder}" length)
    if((dir STREQUAL folder OR dir MATCHES "^${folder}/") AND length GREATER bestLength)
      set(best "${folder}")
      set(bestLength ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The folders named right below `folder`, and whether it may link wx.
function(_tq_layer_entry folder belowOut wxOut)
  set(below "")
  set(wx FALSE)
  foreach(entry IN LISTS TQ_LAYERS)
    string(REGEX REPLACE ":.*" "" name "${entry}")
    if(name STREQUAL folder)
      string(REGEX REPLACE "^[^:]*:" "" rest "${entry}")
      separate_arguments(rest UNIX_COMMAND "${rest}")
      foreach(item IN LISTS rest)
        if(item STREQUAL "wx")
          set(wx TRUE)
        else()
          list(APPEND below "${item}")
        endif()
      endforeach()
    endif()
  endforeach()
  set(${belowOut} "${below}" PARENT_SCOPE)
  set(${wxOut} ${wx} PARENT_SCOPE)
endfunction()

# Every folder `folder` may link: itself and the closure of the folders below it.
function(_tq_layer_reach folder out)
  set(reach "${folder}")
  set(queue "${folder}")
  while(queue)
    list(POP_FRONT queue current)
    _tq_layer_entry("${current}" below wx)
    foreach(next IN LISTS below)
      if(NOT next IN_LIST reach)
        list(APPEND reach "${next}")
        list(APPEND queue "${next}")
      endif()
    endforeach()
  endwhile()
  set(${out} "${reach}" PARENT_SCOPE)
endfunction()

# The folder of the table that holds the sources of `target`, or "".
function(_tq_target_layer target out)
  if(NOT TQ_LAYERS_ROOT)
    set(TQ_LAYERS_ROOT "${CMAKE_SOURCE_DIR}")
  endif()
  get_target_property(sourceDir ${target} SOURCE_DIR)
  file(RELATIVE_PATH dir "${TQ_LAYERS_ROOT}" "${sourceDir}")
  _tq_layer_of("${dir}" folder)
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

function(_tq_library_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  set(result "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
      list(APPEND result ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tq_library_targets("${sub}" more)
    list(APPEND result ${more})
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Checks every library of the tree against the table; a link against it stops the
# configure step. TQ_LAYERS_ROOT is the root the folders are named from (default: the
# source tree's).
function(tq_check_layers)
  if(NOT TQ_LAYERS_ROOT)
    set(TQ_LAYERS_ROOT "${CMAKE_SOURCE_DIR}")
  endif()
  set(missing "")
  foreach(entry IN LISTS TQ_LAYERS)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    if(NOT IS_DIRECTORY "${TQ_LAYERS_ROOT}/${folder}")
      list(APPEND missing "${folder}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " text)
    message(FATAL_ERROR "Layer check: the table of cmake/TqLayers.cmake names folders that do not exist: ${text}")
  endif()
  _tq_library_targets("${CMAKE_SOURCE_DIR}" libraries)
  set(faults "")
  foreach(target IN LISTS libraries)
    _tq_target_layer(${target} folder)
    if(folder STREQUAL "")
      continue()
    endif()
    _tq_layer_reach("${folder}" reach)
    _tq_layer_entry("${folder}" below mayLinkWx)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "(^|[/-])(l|lib)?wx_|^wx::|wxWidgets")
        if(NOT mayLinkWx)
          list(APPEND faults "${target} (${folder}) links wxWidgets (${link})")
        endif()
        continue()
      endif()
      if(NOT TARGET "${link}")
        continue()
      endif()
      get_target_property(imported "${link}" IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(linkedDir "${link}" SOURCE_DIR)
      file(RELATIVE_PATH linkedRelative "${TQ_LAYERS_ROOT}" "${linkedDir}")
      _tq_layer_of("${linkedRelative}" linkedFolder)
      if(linkedFolder STREQUAL "" OR linkedFolder IN_LIST reach)
        continue()
      endif()
      list(APPEND faults "${target} (${folder}) links ${link} (${linkedFolder}), which it may not")
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layer check: a library links upward or links wxWidgets below the windows "
      "(see cmake/TqLayers.cmake):\n  ${text}")
  endif()
endfunction()

# Writes `out` for cmake/check_layers.py, which holds what the built libraries call and
# what their sources include against the table: each folder's reach, and each library
# with its folder, its archive (static libraries) and its sources.
function(tq_write_layer_manifest out)
  if(NOT TQ_LAYERS_ROOT)
    set(TQ_LAYERS_ROOT "${CMAKE_SOURCE_DIR}")
  endif()
  set(lines "")
  foreach(entry IN LISTS TQ_LAYERS)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    _tq_layer_reach("${folder}" reach)
    string(APPEND lines "reach\t${folder}\t${reach}\n")
  endforeach()
  foreach(api IN LISTS TQ_LAYER_LOADED_APIS)
    string(APPEND lines "api\t${api}\n")
  endforeach()
  _tq_library_targets("${CMAKE_SOURCE_DIR}" libraries)
  foreach(target IN LISTS libraries)
    _tq_target_layer(${target} folder)
    get_target_property(type ${target} TYPE)
    if(folder STREQUAL "" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sourceDir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files "")
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|c|h)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${sourceDir}" NORMALIZE)
      list(APPEND files "${source}")
    endforeach()
    set(archive "-")
    if(type STREQUAL "STATIC_LIBRARY")
      set(archive "$<TARGET_FILE:${target}>")
    endif()
    string(APPEND lines "library\t${target}\t${folder}\t${archive}\t${files}\n")
  endforeach()
  file(GENERATE OUTPUT "${out}" CONTENT "${lines}")
endfunction()
