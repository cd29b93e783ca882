// Input and output names that are links leading elsewhere, where the hosts
// part ways.  Linux and Windows follow a link wherever it leads.  A WASI
// program is lent the current directory alone, as ".": a link to an
// absolute path is looked up inside it, where no such path is, and a link
// through ".." leads out of it, which the host refuses, as access denied;
// either way a file the link names is left as it was.  A link to itself is
// found out by every host, which numbers the failure its own way; WASI's
// number is given as Linux's.  Every tool opens its files alike, so brisel
// stands for all six.

#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

const Tool brisel{BRISEL_PATH, "brisel.sis", "brisel.val"};

TEST(LinkedInput, EachHostAsItResolvesLinks) {
  const bool wasi = host_name() == "wasi";
  const bool windows = host_name() == "mingw-w64";
  const Outcome followed = writes_line("2000 2 27");
  const int loop_status = windows ? 22 : 40;  // EINVAL there, else ELOOP
  check_program(
      brisel,
      {
          {"input links to its absolute path", "2000 3 1\r\n",
           wasi ? stops(2) : followed, Setup::input_links_absolute},
          {"input links out through .. and back", "2000 3 1\r\n",
           wasi ? stops(5) : followed, Setup::input_links_outward},
          {"input links out, a previous output kept", "2000 3 1\r\n",
           wasi ? keeps_previous(5) : replaces_previous("2000 2 27\r\n"),
           Setup::input_links_outward},
          {"input links to itself", std::nullopt, stops(loop_status),
           Setup::input_links_to_itself},
      });
}

TEST(LinkedOutput, EachHostAsItResolvesLinks) {
  const bool wasi = host_name() == "wasi";
  const Outcome followed = replaces_previous("2000 2 27\r\n");
  check_program(
      brisel,
      {
          {"output links to its absolute path", "2000 3 1\r\n",
           wasi ? keeps_previous(2) : followed, Setup::output_links_absolute},
          {"output links out through .. and back", "2000 3 1\r\n",
           wasi ? keeps_previous(5) : followed, Setup::output_links_outward},
          {"output links out, none there before", "2000 3 1\r\n",
           wasi ? stops(5) : writes_line("2000 2 27"),
           Setup::output_links_outward},
      });
}

}  // namespace
