# cmake -DBUILDS="NAME=FOLDER;..." -DSITE=FOLDER -DPAGE=index.html -P assemble_site.cmake
#
# Makes the site afresh: each build's quavlin.js and quavlin.wasm under names that carry
# their contents' digest (quavlin-NAME.DIGEST.js), and the page with the names written
# into it. A browser that keeps an old file can then never pair it with a newer one, and
# nothing of an earlier build is left to be served.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
set(entries "")
foreach(build IN LISTS BUILDS)
  string(REGEX REPLACE "=.*" "" name "${build}")
  string(REGEX REPLACE "^[^=]*=" "" folder "${build}")
  set(files "")
  foreach(kind script:js module:wasm)
    string(REGEX REPLACE ":.*" "" role "${kind}")
    string(REGEX REPLACE ".*:" "" suffix "${kind}")
    file(SHA256 ${folder}/quavlin.${suffix} digest)
    string(SUBSTRING ${digest} 0 16 digest)
    set(file_name quavlin-${name}.${digest}.${suffix})
    configure_file(${folder}/quavlin.${suffix} ${SITE}/${file_name} COPYONLY)
    list(APPEND files "\"${role}\": \"${file_name}\"")
  endforeach()
  list(JOIN files ", " files)
  list(APPEND entries "\"${name}\": {${files}}")
endforeach()
list(JOIN entries ", " QUAVLIN_BUILDS)
set(QUAVLIN_BUILDS "{${QUAVLIN_BUILDS}}")
configure_file(${PAGE} ${SITE}/index.html @ONLY)
