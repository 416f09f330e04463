# The browser build of the game: mossvale.html, .js, .wasm and .data (the assets and the font,
# preloaded into memory), each beside its gzip for the server.
set(web_dir ${CMAKE_CURRENT_BINARY_DIR}/web)
set(font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/engine/*.h
  ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h
  ${PROJECT_SOURCE_DIR}/services/*.cpp ${PROJECT_SOURCE_DIR}/services/*.h
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h)
add_custom_command(
  OUTPUT ${web_dir}/fonts/mossvale.ttf
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/pack_assets.py ${PROJECT_SOURCE_DIR}/assets
          ${PROJECT_SOURCE_DIR} ${font} ${web_dir}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/pack_assets.py ${asset_files} ${text_sources}
  COMMENT "Packing the assets and the font subset for the browser")
add_custom_target(web_assets DEPENDS ${web_dir}/fonts/mossvale.ttf)
add_dependencies(mossvale web_assets)

set(page_js ${PROJECT_SOURCE_DIR}/engine/platform/web/mossvale-page.js)
set(host_js ${PROJECT_SOURCE_DIR}/services/host/web/mossvale-host.js)
set(shell ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html)
set_target_properties(mossvale PROPERTIES SUFFIX ".html"
  LINK_DEPENDS "${page_js};${host_js};${shell};${web_dir}/fonts/mossvale.ttf;${asset_files}")
target_link_options(mossvale PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','addRunDependency','removeRunDependency']"
  -sMINIFY_HTML=0
  # SHELL: keeps CMake from merging the repeated switches.
  "SHELL:--shell-file ${shell}" "SHELL:--pre-js ${page_js}" "SHELL:--pre-js ${host_js}"
  "SHELL:--preload-file ${web_dir}/assets@/assets"
  "SHELL:--preload-file ${web_dir}/fonts@/fonts")
add_custom_command(TARGET mossvale POST_BUILD
  COMMAND gzip -9 -k -f mossvale.html mossvale.js mossvale.wasm mossvale.data
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  COMMENT "Compressing the page for the server")
