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

constexpr char brisel[] = "brisel";

TEST(LinkedInput, EachHostAsItResolvesLinks) {
  const bool wasi = host_name() == "wasi";
  const bool windows = host_name() == "mingw-w64";
  const Outcome followed = writes_line("2000 2 27");
  const int loop_status = windows ? 22 : 40;  // EINVAL there, else ELOOP
  const std::vector<ProgramCase> cases = {
      {.name = "input links to its absolute path",
       .input = "2000 3 1\r\n",
       .outcome = wasi ? stops(2) : followed,
       .setup = Setup::input_links_absolute},
      {.name = "input links out through .. and back",
       .input = "2000 3 1\r\n",
       .outcome = wasi ? stops(5) : followed,
       .setup = Setup::input_links_outward},
      {.name = "input links out, a previous output kept",
       .input = "2000 3 1\r\n",
       .outcome = wasi ? keeps_previous(5) : replaces_previous("2000 2 27\r\n"),
       .setup = Setup::input_links_outward},
      {.name = "input links to itself",
       .input = std::nullopt,
       .outcome = stops(loop_status),
       .setup = Setup::input_links_to_itself},
  };
  check_program(brisel, cases);
}

TEST(LinkedOutput, EachHostAsItResolvesLinks) {
  const bool wasi = host_name() == "wasi";
  const Outcome followed = replaces_previous("2000 2 27\r\n");
  const std::vector<ProgramCase> cases = {
      {.name = "output links to its absolute path",
       .input = "2000 3 1\r\n",
       .outcome = wasi ? keeps_previous(2) : followed,
       .setup = Setup::output_links_absolute},
      {.name = "output links out through .. and back",
       .input = "2000 3 1\r\n",
       .outcome = wasi ? keeps_previous(5) : followed,
       .setup = Setup::output_links_outward},
      {.name = "output links out, none there before",
       .input = "2000 3 1\r\n",
       .outcome = wasi ? stops(5) : writes_line("2000 2 27"),
       .setup = Setup::output_links_outward},
  };
  check_program(brisel, cases);
}

}  // namespace
