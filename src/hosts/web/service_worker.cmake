# Writes the service worker from its template: the cache's name is the
# program's version and a digest of the files it keeps, which it lists.
#
#   cmake -DSITE=DIR -DVERSION=V "-DFILES=a;b" -DTEMPLATE=IN -DOUTPUT=OUT -P service_worker.cmake
set(digests "")
set(names "")
foreach(name IN LISTS FILES)
  file(SHA256 "${SITE}/${name}" digest)
  string(APPEND digests "${digest} ${name}\n")
  list(APPEND names "'${name}'")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 12 digest)
set(ORBILUX_CACHE_VERSION "${VERSION}-${digest}")
list(JOIN names ", " ORBILUX_SITE_FILES)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
