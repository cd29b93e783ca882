/*
 * Runs tulsen_letters and tulsen_words on the same set expressions and compares what each does
 * with an expected outcome. The tables list an input once with one outcome per program; check_both
 * splits them into two case lists, and check_each runs each list under its program's name. The two
 * outcomes differ because the letters program collects single letters without repeats, while the
 * words program keeps repeated words, counts empty ones and stops with 201 past 50 elements. The
 * last test builds its inputs from a seeded generator and works out the expected result with
 * std::set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/program_test.h"
#include "tulsen/test_inputs.h"

namespace {

constexpr char letters[] = "tulsen_letters";
constexpr char words[] = "tulsen_words";

// One input and what each of the two programs does with it.
struct Expression {
  // The tables name these fields in designated initializers, which C++ accepts only in the order
  // of declaration, so a reordering here has to be carried through every table.
  std::string name;
  std::string input;
  // The outcomes are kept apart because one input can succeed in one program and stop the other:
  // xy{a}+{b}z gives {a,b,x,y} by letters and 201 by words.
  Outcome by_letters;
  Outcome by_words;
};

// Each program runs its own cases; a difference names the program.
void check_each(const std::vector<ProgramCase>& letter_cases,
                const std::vector<ProgramCase>& word_cases) {
  {
    // The trace lasts until its block closes. Without the inner braces it would still be active
    // during the second call, and a failure of tulsen_words would carry both names.
    SCOPED_TRACE("tulsen_letters");
    check_program(letters, letter_cases);
  }
  {
    SCOPED_TRACE("tulsen_words");
    check_program(words, word_cases);
  }
}

// Both programs run every expression.
void check_both(const std::vector<Expression>& expressions) {
  // Both lists are filled in table order under the same case names, so a failure in either program
  // leads back to one table entry.
  std::vector<ProgramCase> letter_cases, word_cases;
  for (const Expression& e : expressions) {
    letter_cases.push_back(
        {.name = e.name, .input = e.input, .outcome = e.by_letters});
    word_cases.push_back(
        {.name = e.name, .input = e.input, .outcome = e.by_words});
  }
  check_each(letter_cases, word_cases);
}

// Has no braces, unlike the string of the same name in the letters rows, so that a test can add
// them or reverse the text. Reversed, it is still a well-formed list, from z down to a.
const std::string alphabet =
    "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z";

// Covers the frame of an expression: which byte is the operator and where reading ends. The
// operator is the byte right after the first closing brace, so in {a} +{b} it is the blank, and
// the plus sign falls into the second set's text. The unclosed {y after a complete expression must
// not cause a 100, since reading ends at the second closing brace.
TEST(TulsenProgram, SetNotation) {
  // In {b, a,b} the comma and the blank each open an element for the words program, which leaves
  // an empty word between them. It sorts first, hence {,a,b,b}, while the letters program just
  // passes over both bytes.
  const std::vector<Expression> expressions = {
      {.name = "union",
       .input = "{a,c,e}+{b,c}\r\n",
       .by_letters = writes_line("{a,b,c,e}"),
       .by_words = writes_line("{a,b,c,e}")},
      {.name = "intersection",
       .input = "{a,b}*{b,c}\r\n",
       .by_letters = writes_line("{b}"),
       .by_words = writes_line("{b}")},
      {.name = "difference of words",
       .input = "{dog,cat}-{cat}\r\n",
       .by_letters = writes_line("{d,g,o}"),
       .by_words = writes_line("{dog}")},
      {.name = "difference of the empty set",
       .input = "{}-{a}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{}")},
      {.name = "no operator",
       .input = "{x}/{y}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{}")},
      {.name = "the operator is the blank",
       .input = "{a} +{b}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{}")},
      {.name = "a blank after a comma",
       .input = "{b, a,b}+{}\r\n",
       .by_letters = writes_line("{a,b}"),
       .by_words = writes_line("{,a,b,b}")},
      {.name = "a line end after the first set makes cr the operator",
       .input = "{a}\r\n+{b}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{}")},
      {.name = "nothing after the second set is read",
       .input = "{a}+{b}\r\nmore\r\n{z}+{y",
       .by_letters = writes_line("{a,b}"),
       .by_words = writes_line("{a,b}")},
      {.name = "the file may end at the second brace",
       .input = "{a}+{b}",
       .by_letters = writes_line("{a,b}"),
       .by_words = writes_line("{a,b}")},
  };
  check_both(expressions);
}

// Shows one pair of sets under all three operators. In the words difference, ant stands twice in
// the first set and not in the second, so both stay; by letters, a, b, c, e and t are removed and
// n, o, w remain.
TEST(TulsenProgram, WorkedExamples) {
  const std::vector<Expression> expressions = {
      {.name = "letters, difference",
       .input = "{c,a,t}-{a,x}\r\n",
       .by_letters = writes_line("{c,t}"),
       .by_words = writes_line("{c,t}")},
      {.name = "letters, union",
       .input = "{c,a,t}+{a,x}\r\n",
       .by_letters = writes_line("{a,c,t,x}"),
       .by_words = writes_line("{a,c,t,x}")},
      {.name = "letters, intersection",
       .input = "{c,a,t}*{a,x}\r\n",
       .by_letters = writes_line("{a}"),
       .by_words = writes_line("{a}")},
      {.name = "words, difference",
       .input = "{cow,ant,bee,ant}-{bee,cat}\r\n",
       .by_letters = writes_line("{n,o,w}"),
       .by_words = writes_line("{ant,ant,cow}")},
      {.name = "words, union",
       .input = "{cow,ant,bee,ant}+{bee,cat}\r\n",
       .by_letters = writes_line("{a,b,c,e,n,o,t,w}"),
       .by_words = writes_line("{ant,ant,bee,cat,cow}")},
      {.name = "words, intersection",
       .input = "{cow,ant,bee,ant}*{bee,cat}\r\n",
       .by_letters = writes_line("{a,b,c,e,t}"),
       .by_words = writes_line("{bee}")},
  };
  check_both(expressions);
}

// Each byte that is not a lowercase letter opens an element for the words program, and the closing
// brace drops one trailing empty element. {A,b,2} thus opens five, loses the last and keeps three
// empty words and b, written {,,,b}.
TEST(TulsenProgram, LetterRules) {
  // The literal with the control and high bytes is split after each hex escape because b and c are
  // hex digits themselves. Joined up, they would be taken into the escape and change the input.
  const std::vector<Expression> expressions = {
      {.name = "a repeated letter",
       .input = "{a,a,a}+{}\r\n",
       .by_letters = writes_line("{a}"),
       .by_words = writes_line("{a,a,a}")},
      {.name = "uppercase and digits",
       .input = "{A,b,2}+{}\r\n",
       .by_letters = writes_line("{b}"),
       .by_words = writes_line("{,,,b}")},
      {.name = "a line end after the operator",
       .input = "{a}+\r\n{b}\r\n",
       .by_letters = writes_line("{a,b}"),
       .by_words = writes_line("{,,a,b}")},
      {.name = "intersection with the empty set",
       .input = "{}*{a}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{}")},
      {.name = "all letters, given backwards",
       .input =
           "{" + std::string(alphabet.rbegin(), alphabet.rend()) + "}+{}\r\n",
       .by_letters = writes_line("{" + alphabet + "}"),
       .by_words = writes_line("{" + alphabet + "}")},
      {.name = "ctrl-z and high bytes in the data are non-letters",
       .input = "{a\x1A"
                "b\xE9"
                "c}+{\x1A}\r\n",
       .by_letters = writes_line("{a,b,c}"),
       .by_words = writes_line("{,a,b,c}")},
      {.name = "a ctrl-z byte as the operator",
       .input = "{a}\x1A{b}",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{}")},
  };
  check_both(expressions);
}

// The words program is held to counted occurrences. For {a,b,a,c,a} and {a,a,c,c}, union takes the
// larger count of each word (three a, one b, two c), intersection the smaller (two a, one c), and
// difference subtracts without going below zero (one a, one b).
TEST(TulsenProgram, WordRules) {
  // As long as the part of a word that is kept. With b or c appended, the two words differ only in
  // letter 101, so they must compare equal and intersect to these 100 letters.
  const std::string a100(100, 'a');
  // A result holding one empty word looks the same as the empty set, {}, while two empty words
  // show as {,}. With n empty words and nothing else, the output has n - 1 commas: an opening
  // brace and 49 commas give 50 elements, 49 after the drop, and so 48 commas.
  const std::vector<Expression> expressions = {
      {.name = "empty sets",
       .input = "{}+{}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{}")},
      {.name = "a closing brace alone is the empty set",
       .input = "}+{a}\r\n",
       .by_letters = writes_line("{a}"),
       .by_words = writes_line("{a}")},
      {.name = "one trailing empty word is dropped",
       .input = "{ab,}+{}\r\n",
       .by_letters = writes_line("{a,b}"),
       .by_words = writes_line("{ab}")},
      {.name = "only one trailing empty word is dropped",
       .input = "{ab,,}+{}\r\n",
       .by_letters = writes_line("{a,b}"),
       .by_words = writes_line("{,ab}")},
      {.name = "a leading empty word stays",
       .input = "{,ab}+{}\r\n",
       .by_letters = writes_line("{a,b}"),
       .by_words = writes_line("{,ab}")},
      {.name = "uppercase letters and digits split words",
       .input = "{Ab1c}+{}\r\n",
       .by_letters = writes_line("{b,c}"),
       .by_words = writes_line("{,b,c}")},
      {.name = "a prefix comes first",
       .input = "{abc,ab}+{a}\r\n",
       .by_letters = writes_line("{a,b,c}"),
       .by_words = writes_line("{a,ab,abc}")},
      {.name = "repeated words, union",
       .input = "{a,a}+{a}\r\n",
       .by_letters = writes_line("{a}"),
       .by_words = writes_line("{a,a}")},
      {.name = "repeated words, intersection",
       .input = "{a,a}*{a}\r\n",
       .by_letters = writes_line("{a}"),
       .by_words = writes_line("{a}")},
      {.name = "repeated words, difference",
       .input = "{a,a}-{a}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{a}")},
      {.name = "occurrences counted, union",
       .input = "{a,b,a,c,a}+{a,a,c,c}\r\n",
       .by_letters = writes_line("{a,b,c}"),
       .by_words = writes_line("{a,a,a,b,c,c}")},
      {.name = "occurrences counted, intersection",
       .input = "{a,b,a,c,a}*{a,a,c,c}\r\n",
       .by_letters = writes_line("{a,c}"),
       .by_words = writes_line("{a,a,c}")},
      {.name = "occurrences counted, difference",
       .input = "{a,b,a,c,a}-{a,a,c,c}\r\n",
       .by_letters = writes_line("{b}"),
       .by_words = writes_line("{a,b}")},
      {.name = "only the empty word is written as the empty set",
       .input = "{,}+{}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{}")},
      {.name = "two empty words",
       .input = "{,,}+{}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{,}")},
      {.name = "a long word keeps 100 letters",
       .input = "{" + std::string(150, 'x') + "b}+{}",
       .by_letters = writes_line("{b,x}"),
       .by_words = writes_line("{" + std::string(100, 'x') + "}")},
      {.name = "words equal in their first 100 letters are equal",
       .input = "{" + a100 + "b}*{" + a100 + "c}",
       .by_letters = writes_line("{a}"),
       .by_words = writes_line("{" + a100 + "}")},
      {.name = "50 words, given backwards",
       .input = "{" + word_list(0, 50, true) + "}+{}\r\n",
       .by_letters = writes_line("{" + alphabet + "}"),
       .by_words = writes_line("{" + word_list(0, 50) + "}")},
      {.name = "50 non-letters before the brace fill the table",
       .input = "{" + std::string(49, ',') + "}+{}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{" + std::string(48, ',') + "}")},
      {.name = "a union of exactly 50",
       .input =
           "{" + word_list(25, 50) + "}+{" + word_list(0, 25, true) + "}\r\n",
       .by_letters = writes_line("{" + alphabet + "}"),
       .by_words = writes_line("{" + word_list(0, 50) + "}")},
      {.name = "two full sets, union",
       .input = "{" + word_list(0, 50) + "}+{" + word_list(0, 50, true) + "}",
       .by_letters = writes_line("{" + alphabet + "}"),
       .by_words = writes_line("{" + word_list(0, 50) + "}")},
      {.name = "two full sets, intersection",
       .input = "{" + word_list(0, 50) + "}*{" + word_list(0, 50, true) + "}",
       .by_letters = writes_line("{" + alphabet + "}"),
       .by_words = writes_line("{" + word_list(0, 50) + "}")},
      {.name = "two full sets, difference",
       .input = "{" + word_list(0, 50) + "}-{" + word_list(0, 50, true) + "}",
       .by_letters = writes_line("{}"),
       .by_words = writes_line("{}")},
  };
  check_both(expressions);
}

// Code 100 is expected where the file ends inside a set text, 201 where the words program has no
// room or no open element for a letter. The letters program has no such limit and answers the same
// inputs normally. The 201 cases with a slash as the operator show that the second set is read in
// full even when the result will be empty.
TEST(TulsenProgram, Limits) {
  // The brace and 49 commas open exactly 50 elements, the most that fit. On its own this text must
  // therefore stop with 100 at the end of the file, and one more non-letter, a comma or a Ctrl-Z
  // byte, turns that into 201.
  const std::string fifty_open = "{" + std::string(49, ',');
  // In the unions of 51, the operands hold 26 and 25 different words, so each fits by itself and
  // only the result is too large. The repeated input then checks that such a stop leaves an
  // earlier output file as it was.
  const std::vector<Expression> expressions = {
      {.name = "empty file",
       .input = "",
       .by_letters = stops(100),
       .by_words = stops(100)},
      {.name = "the file ends in the first set",
       .input = "{a,b",
       .by_letters = stops(100),
       .by_words = stops(100)},
      {.name = "the file ends before the operator",
       .input = "{a}",
       .by_letters = stops(100),
       .by_words = stops(100)},
      {.name = "the file ends after the operator",
       .input = "{a}+",
       .by_letters = stops(100),
       .by_words = stops(100)},
      {.name = "the file ends in the second set",
       .input = "{a}+{b\r\n",
       .by_letters = stops(100),
       .by_words = stops(100)},
      {.name = "a ctrl-z byte does not end the file",
       .input = "{a}+{b\x1A",
       .by_letters = stops(100),
       .by_words = stops(100)},
      {.name = "the file ends with 50 elements open",
       .input = fifty_open,
       .by_letters = stops(100),
       .by_words = stops(100)},
      {.name = "a letter as the first byte",
       .input = "xy{a}+{b}z\r\n",
       .by_letters = writes_line("{a,b,x,y}"),
       .by_words = stops(201)},
      {.name = "a letter as the first byte of the second set",
       .input = "{a}+b}\r\n",
       .by_letters = writes_line("{a,b}"),
       .by_words = stops(201)},
      {.name = "the second set is read without an operator",
       .input = "{a}/b}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = stops(201)},
      {.name = "51 non-letters before the brace",
       .input = fifty_open + ",}+{}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = stops(201)},
      {.name = "51 non-letters in the second set without an operator",
       .input = "{a}/" + fifty_open + ",}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = stops(201)},
      {.name = "a ctrl-z byte opens the 51st element",
       .input = fifty_open + "\x1A}+{}\r\n",
       .by_letters = writes_line("{}"),
       .by_words = stops(201)},
      {.name = "a union of 51",
       .input = "{" + word_list(0, 26) + "}+{" + word_list(26, 51) + "}",
       .by_letters = writes_line("{" + alphabet + "}"),
       .by_words = stops(201)},
      {.name = "a union of 51 leaves the previous output",
       .input = "{" + word_list(0, 26) + "}+{" + word_list(26, 51) + "}",
       .by_letters = replaces_previous("{" + alphabet + "}\r\n"),
       .by_words = keeps_previous(201)},
  };
  check_both(expressions);
}

// Both sets can end unfinished, each found by a statement of its own, and
// the failure line names the statement: the same code from two places.
TEST(TulsenProgram, EachUnfinishedSetStopsWhereItIsRead) {
  // The two outputs are compared with each other and not with a fixed text, so the test keeps
  // holding when source lines move in the programs.
  for (const char* tool : {letters, words}) {
    const std::string first =
        standard_output_of(tool, {.name = "the file ends in the first set",
                                  .input = "{a,b",
                                  .outcome = stops(100)});
    // Here the first set and the operator are complete, so the second read is the one that meets
    // the end of the file.
    const std::string second =
        standard_output_of(tool, {.name = "the file ends in the second set",
                                  .input = "{a}+{b",
                                  .outcome = stops(100)});
    EXPECT_NE(first, second) << tool << ": one location for both sets";
  }
}

TEST(TulsenProgram, InputOutputFailures) {
  const std::string example = "{cow,ant,bee,ant}-{bee,cat}\r\n";
  // Uses check_each directly, since the shared input has a different correct result in each
  // program. The unfinished {a,b is the input that must stop with 100.
  check_each(io_failure_cases(example, "{n,o,w}\r\n", "{a,b", 100),
             io_failure_cases(example, "{ant,ant,cow}\r\n", "{a,b", 100));
}

// Random expressions over sets of distinct single letters, in any order,
// against sets of the standard library: both programs write the same bytes.
TEST(TulsenProgram, RandomLetterExpressionsAgree) {
  // The fixed seed makes a failing round repeatable with the same standard library. Another
  // library may shuffle differently, but the expected results are computed from the same sets and
  // stay right.
  std::mt19937 random(3303);
  // Six of the nine characters name an operation, two for each, and the other three must give the
  // empty set. Being a std::string, its size leaves out the terminating zero, which therefore is
  // never drawn.
  const std::string operators = "+-*+-*/ \r";
  std::vector<Expression> expressions;
  for (int round = 0; round < 60; round++) {
    std::set<char> sets[2];
    std::string texts[2];
    for (int k = 0; k < 2; k++) {
      std::string letters_in_order;
      for (char c = 'a'; c <= 'z'; c++) {
        // Each letter enters with a chance of about one in three and at most once. Without
        // repeats, counted words and plain sets give the same result, and a union has at most 26
        // elements, well below the limit of 50.
        if (random() % 3 == 0) letters_in_order += c;
      }
      // The input order is mixed so that ascending output has to come from the programs and not
      // from the order of the text.
      std::shuffle(letters_in_order.begin(), letters_in_order.end(), random);
      texts[k] = "{";
      for (const char c : letters_in_order) {
        // The text already holds its opening brace, so a size above 1 means that a letter precedes
        // this one. A set that drew no letters stays {}.
        if (texts[k].size() > 1) texts[k] += ',';
        texts[k] += c;
        sets[k].insert(c);
      }
      texts[k] += "}";
    }
    const char op = operators[random() % operators.size()];
    std::string result;
    // Walking from a to z puts the expected members in the ascending order the programs must
    // write. For {c,a} and {a,x}, a minus leaves c and a plus gives a,c,x.
    for (char c = 'a'; c <= 'z'; c++) {
      const bool in_first = sets[0].count(c) != 0;
      const bool in_second = sets[1].count(c) != 0;
      const bool member = op == '+'   ? in_first || in_second
                          : op == '-' ? in_first && !in_second
                          : op == '*' ? in_first && in_second
                                      : false;
      if (!member) continue;
      if (!result.empty()) result += ',';
      result += c;
    }
    const Outcome outcome = writes_line("{" + result + "}");
    // The round number in the name tells which generated expression failed. One outcome serves
    // both programs because every word here is a single letter.
    expressions.push_back({.name = "round " + std::to_string(round),
                           .input = texts[0] + op + texts[1] + "\r\n",
                           .by_letters = outcome,
                           .by_words = outcome});
  }
  check_both(expressions);
}

}  // namespace
