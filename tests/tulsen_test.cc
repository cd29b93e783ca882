/*
 * Runs two set-expression programs on the same inputs and checks what each does. An input is a
 * first set up to its closing brace, one operator byte, and a second set up to its brace.
 * tulsen_letters takes a set as the distinct lowercase letters in it, tulsen_words as sorted words
 * with repeats counted. Tests pair both outcomes in an Expression, which check_both splits into a
 * case list per program for check_each; the input and output failures go to check_each directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/generated_inputs.h"
#include "tests/program_test.h"

namespace {

constexpr char letters[] = "tulsen_letters";
constexpr char words[] = "tulsen_words";

// One input and what each of the two programs does with it.
struct Expression {
  std::string name;
  std::string input;
  Outcome by_letters;
  Outcome by_words;
};

// Each program runs its own cases; a difference names the program.
void check_each(const std::vector<ProgramCase>& letter_cases,
                const std::vector<ProgramCase>& word_cases) {
  {
    // Each trace has its own block so that it ends before the other program runs; in one shared
    // scope a failure of tulsen_words would carry both names.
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
  std::vector<ProgramCase> letter_cases, word_cases;
  for (const Expression& e : expressions) {
    letter_cases.push_back({e.name, e.input, e.by_letters});
    word_cases.push_back({e.name, e.input, e.by_words});
  }
  check_each(letter_cases, word_cases);
}

// Reversed, this is still a valid list with one comma between letters, as LetterRules needs.
const std::string alphabet =
    "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z";

// The byte right after the first closing brace is the operator, and one other than +, - or * gives
// the empty set. So in "{a} +{b}" the blank is the operator and the + belongs to the second set.
// To tulsen_words each non-letter before the closing brace starts a word: "{b, a,b}" holds b, an
// empty word between comma and blank, a and b. The empty word sorts first, giving "{,a,b,b}".
TEST(TulsenProgram, SetNotation) {
  check_both({
      {"union", "{a,c,e}+{b,c}\r\n", writes_line("{a,b,c,e}"),
       writes_line("{a,b,c,e}")},
      {"intersection", "{a,b}*{b,c}\r\n", writes_line("{b}"),
       writes_line("{b}")},
      {"difference of words", "{dog,cat}-{cat}\r\n", writes_line("{d,g,o}"),
       writes_line("{dog}")},
      {"difference of the empty set", "{}-{a}\r\n", writes_line("{}"),
       writes_line("{}")},
      {"no operator", "{x}/{y}\r\n", writes_line("{}"), writes_line("{}")},
      {"the operator is the blank", "{a} +{b}\r\n", writes_line("{}"),
       writes_line("{}")},
      {"a blank after a comma", "{b, a,b}+{}\r\n", writes_line("{a,b}"),
       writes_line("{,a,b,b}")},
      {"a line end after the first set makes cr the operator",
       "{a}\r\n+{b}\r\n", writes_line("{}"), writes_line("{}")},
      {"nothing after the second set is read", "{a}+{b}\r\nmore\r\n{z}+{y",
       writes_line("{a,b}"), writes_line("{a,b}")},
      {"the file may end at the second brace", "{a}+{b}", writes_line("{a,b}"),
       writes_line("{a,b}")},
  });
}

// Commas mean nothing to tulsen_letters: cow, ant and bee are the letters a, b, c, e, n, o, t, w,
// and taking away those of bee and cat leaves n, o, w. tulsen_words compares whole words, so bee
// goes and both ants stay.
TEST(TulsenProgram, WorkedExamples) {
  check_both({
      {"letters, difference", "{c,a,t}-{a,x}\r\n", writes_line("{c,t}"),
       writes_line("{c,t}")},
      {"letters, union", "{c,a,t}+{a,x}\r\n", writes_line("{a,c,t,x}"),
       writes_line("{a,c,t,x}")},
      {"letters, intersection", "{c,a,t}*{a,x}\r\n", writes_line("{a}"),
       writes_line("{a}")},
      {"words, difference", "{cow,ant,bee,ant}-{bee,cat}\r\n",
       writes_line("{n,o,w}"), writes_line("{ant,ant,cow}")},
      {"words, union", "{cow,ant,bee,ant}+{bee,cat}\r\n",
       writes_line("{a,b,c,e,n,o,t,w}"), writes_line("{ant,ant,bee,cat,cow}")},
      {"words, intersection", "{cow,ant,bee,ant}*{bee,cat}\r\n",
       writes_line("{a,b,c,e,t}"), writes_line("{bee}")},
  });
}

// Uppercase letters and digits separate words as commas do. In "{A,b,2}" the brace, A, both commas
// and 2 start five words, four of them empty; the closing brace drops the last, and the other
// three sort before b as "{,,,b}".
TEST(TulsenProgram, LetterRules) {
  check_both({
      {"a repeated letter", "{a,a,a}+{}\r\n", writes_line("{a}"),
       writes_line("{a,a,a}")},
      {"uppercase and digits", "{A,b,2}+{}\r\n", writes_line("{b}"),
       writes_line("{,,,b}")},
      {"a line end after the operator", "{a}+\r\n{b}\r\n", writes_line("{a,b}"),
       writes_line("{,,a,b}")},
      {"intersection with the empty set", "{}*{a}\r\n", writes_line("{}"),
       writes_line("{}")},
      {"all letters, given backwards",
       "{" + std::string(alphabet.rbegin(), alphabet.rend()) + "}+{}\r\n",
       writes_line("{" + alphabet + "}"), writes_line("{" + alphabet + "}")},
      {"ctrl-z and high bytes in the data are non-letters",
       "{a\x1A"
       "b\xE9"
       "c}+{\x1A}\r\n",
       writes_line("{a,b,c}"), writes_line("{,a,b,c}")},
      {"a ctrl-z byte as the operator", "{a}\x1A{b}", writes_line("{}"),
       writes_line("{}")},
  });
}

// For repeated words, union keeps the larger count, intersection the smaller, and difference
// subtracts, stopping at zero. With a, b, c occurring 3, 1, 1 times against 2, 0, 2, union gives
// 3, 1, 2, intersection 2, 0, 1 and difference 1, 1, 0. The closing brace drops one empty last
// word, so "{,}" keeps a single empty word, which is written just like the empty set.
TEST(TulsenProgram, WordRules) {
  // Letters past the 100th are dropped, so this word followed by b equals it followed by c.
  const std::string a100(100, 'a');
  check_both({
      {"empty sets", "{}+{}\r\n", writes_line("{}"), writes_line("{}")},
      {"a closing brace alone is the empty set", "}+{a}\r\n",
       writes_line("{a}"), writes_line("{a}")},
      {"one trailing empty word is dropped", "{ab,}+{}\r\n",
       writes_line("{a,b}"), writes_line("{ab}")},
      {"only one trailing empty word is dropped", "{ab,,}+{}\r\n",
       writes_line("{a,b}"), writes_line("{,ab}")},
      {"a leading empty word stays", "{,ab}+{}\r\n", writes_line("{a,b}"),
       writes_line("{,ab}")},
      {"uppercase letters and digits split words", "{Ab1c}+{}\r\n",
       writes_line("{b,c}"), writes_line("{,b,c}")},
      {"a prefix comes first", "{abc,ab}+{a}\r\n", writes_line("{a,b,c}"),
       writes_line("{a,ab,abc}")},
      {"repeated words, union", "{a,a}+{a}\r\n", writes_line("{a}"),
       writes_line("{a,a}")},
      {"repeated words, intersection", "{a,a}*{a}\r\n", writes_line("{a}"),
       writes_line("{a}")},
      {"repeated words, difference", "{a,a}-{a}\r\n", writes_line("{}"),
       writes_line("{a}")},
      {"occurrences counted, union", "{a,b,a,c,a}+{a,a,c,c}\r\n",
       writes_line("{a,b,c}"), writes_line("{a,a,a,b,c,c}")},
      {"occurrences counted, intersection", "{a,b,a,c,a}*{a,a,c,c}\r\n",
       writes_line("{a,c}"), writes_line("{a,a,c}")},
      {"occurrences counted, difference", "{a,b,a,c,a}-{a,a,c,c}\r\n",
       writes_line("{b}"), writes_line("{a,b}")},
      {"only the empty word is written as the empty set", "{,}+{}\r\n",
       writes_line("{}"), writes_line("{}")},
      {"two empty words", "{,,}+{}\r\n", writes_line("{}"), writes_line("{,}")},
      {"a long word keeps 100 letters", "{" + std::string(150, 'x') + "b}+{}",
       writes_line("{b,x}"), writes_line("{" + std::string(100, 'x') + "}")},
      {"words equal in their first 100 letters are equal",
       "{" + a100 + "b}*{" + a100 + "c}", writes_line("{a}"),
       writes_line("{" + a100 + "}")},
      {"50 words, given backwards", "{" + word_list(0, 50, true) + "}+{}\r\n",
       writes_line("{" + alphabet + "}"),
       writes_line("{" + word_list(0, 50) + "}")},
      {"50 non-letters before the brace fill the table",
       "{" + std::string(49, ',') + "}+{}\r\n", writes_line("{}"),
       writes_line("{" + std::string(48, ',') + "}")},
      {"a union of exactly 50",
       "{" + word_list(25, 50) + "}+{" + word_list(0, 25, true) + "}\r\n",
       writes_line("{" + alphabet + "}"),
       writes_line("{" + word_list(0, 50) + "}")},
      {"two full sets, union",
       "{" + word_list(0, 50) + "}+{" + word_list(0, 50, true) + "}",
       writes_line("{" + alphabet + "}"),
       writes_line("{" + word_list(0, 50) + "}")},
      {"two full sets, intersection",
       "{" + word_list(0, 50) + "}*{" + word_list(0, 50, true) + "}",
       writes_line("{" + alphabet + "}"),
       writes_line("{" + word_list(0, 50) + "}")},
      {"two full sets, difference",
       "{" + word_list(0, 50) + "}-{" + word_list(0, 50, true) + "}",
       writes_line("{}"), writes_line("{}")},
  });
}

// tulsen_words stops with 201 when a set begins with a letter, or when a set or the result passes
// 50 words; tulsen_letters accepts these inputs. Both stop with 100 when the file ends before the
// second closing brace. The second set is read and checked even when the operator is unknown, so
// "{a}/b}" gives 201 and not an empty set.
TEST(TulsenProgram, Limits) {
  // The brace and 49 commas start 50 words, which still fit: a file ending here gives 100, while
  // one more non-letter gives 201.
  const std::string fifty_open = "{" + std::string(49, ',');
  check_both({
      {"empty file", "", stops(100), stops(100)},
      {"the file ends in the first set", "{a,b", stops(100), stops(100)},
      {"the file ends before the operator", "{a}", stops(100), stops(100)},
      {"the file ends after the operator", "{a}+", stops(100), stops(100)},
      {"the file ends in the second set", "{a}+{b\r\n", stops(100), stops(100)},
      {"a ctrl-z byte does not end the file", "{a}+{b\x1A", stops(100),
       stops(100)},
      {"the file ends with 50 elements open", fifty_open, stops(100),
       stops(100)},
      {"a letter as the first byte", "xy{a}+{b}z\r\n", writes_line("{a,b,x,y}"),
       stops(201)},
      {"a letter as the first byte of the second set", "{a}+b}\r\n",
       writes_line("{a,b}"), stops(201)},
      {"the second set is read without an operator", "{a}/b}\r\n",
       writes_line("{}"), stops(201)},
      {"51 non-letters before the brace", fifty_open + ",}+{}\r\n",
       writes_line("{}"), stops(201)},
      {"51 non-letters in the second set without an operator",
       "{a}/" + fifty_open + ",}\r\n", writes_line("{}"), stops(201)},
      {"a ctrl-z byte opens the 51st element", fifty_open + "\x1A}+{}\r\n",
       writes_line("{}"), stops(201)},
      {"a union of 51",
       "{" + word_list(0, 26) + "}+{" + word_list(26, 51) + "}",
       writes_line("{" + alphabet + "}"), stops(201)},
      {"a union of 51 leaves the previous output",
       "{" + word_list(0, 26) + "}+{" + word_list(26, 51) + "}",
       replaces_previous("{" + alphabet + "}\r\n"), keeps_previous(201)},
  });
}

TEST(TulsenProgram, InputOutputFailures) {
  const std::string example = "{cow,ant,bee,ant}-{bee,cat}\r\n";
  // The programs write different results for the example, so each needs its own list. "{a,b" ends
  // inside the first set, which stops both with 100.
  check_each(io_failure_cases(example, "{n,o,w}\r\n", "{a,b", 100),
             io_failure_cases(example, "{ant,ant,cow}\r\n", "{a,b", 100));
}

// Random expressions over sets of distinct single letters, in any order,
// against sets of the standard library: both programs write the same bytes.
TEST(TulsenProgram, RandomLetterExpressionsAgree) {
  // A fixed seed, so that the generator gives the same numbers in each run.
  std::mt19937 random(3303);
  // Six of the nine are real operators, two of each; the slash, blank and carriage return must
  // give the empty set.
  const std::string operators = "+-*+-*/ \r";
  std::vector<Expression> expressions;
  for (int round = 0; round < 60; round++) {
    std::set<char> sets[2];
    std::string texts[2];
    for (int k = 0; k < 2; k++) {
      // Each letter is taken at most once, so no word repeats or is empty, and one outcome serves
      // both programs. A union has at most 26 words, within the 50 that tulsen_words holds.
      std::string letters_in_order;
      for (char c = 'a'; c <= 'z'; c++) {
        if (random() % 3 == 0) letters_in_order += c;
      }
      std::shuffle(letters_in_order.begin(), letters_in_order.end(), random);
      texts[k] = "{";
      for (const char c : letters_in_order) {
        // A size of 1 means just the brace so far, so the first letter gets no comma.
        if (texts[k].size() > 1) texts[k] += ',';
        texts[k] += c;
        sets[k].insert(c);
      }
      texts[k] += "}";
    }
    const char op = operators[random() % operators.size()];
    std::string result;
    // Going from a to z builds the result in the sorted order the programs write, whatever the
    // shuffle did to the input.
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
    expressions.push_back({"round " + std::to_string(round),
                           texts[0] + op + texts[1] + "\r\n", outcome,
                           outcome});
  }
  check_both(expressions);
}

}  // namespace
