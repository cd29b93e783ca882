// tulsen_letters' rows of the suite's shared tests (tests/tool_rows.h).

#include "tests/tool_rows.h"
#include "tulsen/test_inputs.h"

ToolRows tulsen_letters_rows() {
  // The braces are part of this string, so it serves as a whole result. The words of long_input,
  // aa to bx, already have every letter from a to z in second place, so its union gives the full
  // alphabet.
  const std::string alphabet =
      "{a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z}";
  // The planted faults are placed one past the last byte: {a,b has four bytes, hence column 5, and
  // {b on the second line gives column 3.
  return {.faults = {.input = "{cow,ant,bee,ant}-{bee,cat}\r\n",
                     .output = "{n,o,w}\r\n",
                     .long_input = "{" + word_list(0, 50) + "}+{}\r\n",
                     .long_output = alphabet + "\r\n"},
          // Two sets of 499 letters each, every letter among them.
          .large = {.without_cr = stops(100),
                    .one_token = stops(100),
                    .ctrl_z = stops(100),
                    .bytes_up = stops(100),
                    .bytes_down = stops(100),
                    .largest = writes_line(alphabet)},
          .grammar = tulsen_input,
          .stops = {100},
          .planted = {
              {"a first set the file ends in", "{a,b", 100,
               "tulsen.sis:1:5: error 100: " + meaning_100},
              {"a second set the file ends in, after a line end", "{a}+\r\n{b",
               100, "tulsen.sis:2:3: error 100: " + meaning_100},
          }};
}
