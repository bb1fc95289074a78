# Puts the list of hosts (HOSTS, printed by orbilux_host_list --manual) in
# place of the manual page's HOSTS line: IN, the configured page, to OUT.
file(READ "${IN}" page)
file(READ "${HOSTS}" hosts)
set(marker_line "\\.\\\\\" HOSTS:[^\n]*\n")
if(NOT page MATCHES "${marker_line}")
  message(FATAL_ERROR "${IN}: no HOSTS line to put the list of hosts in")
endif()
string(REGEX REPLACE "${marker_line}" "${hosts}" page "${page}")
file(WRITE "${OUT}" "${page}")
