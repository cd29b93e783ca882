// kintra's rows of the suite's shared tests (tests/tool_rows.h).

#include "kintra/test_inputs.h"
#include "tests/grammar.h"
#include "tests/tool_rows.h"

namespace {

// Builds one random text for kintra.sis. Most draws give a small table that keeps the rules, and
// rarer ones bend a single thing: the count, a line end, a parent or an owner. The odds are kept
// low because one early stop hides whatever the rest of the text would have exercised.
std::string kintra_input(std::mt19937& random) {
  // With roll giving 0 to its bound less one, as the index into ids below relies on, the chain has
  // 2 to 1000 records and so fits the table. A chain of 2 has no head and lists nothing; from 3 on
  // there is one line, that of owner 2, whose length grows with the count.
  if (roll(random, 20) == 0)
    return chain(2 + static_cast<int>(roll(random, 999)));
  // 1001 is the smallest count that read_input refuses, so such a text stops with 201 however its
  // records look. Otherwise there are 0 to 39 records, and 0 leaves a text of the count's line
  // alone.
  const int count =
      roll(random, 25) == 0 ? 1001 : static_cast<int>(roll(random, 40));
  // A line end other than CR LF shifts every later record: now and then.
  auto record_end = [&] {
    // Each call rolls again, so one line can end differently while its neighbours keep CR LF. The
    // count's line takes its end from here too.
    return roll(random, 40) == 0 ? line_end(random) : std::string("\r\n");
  };
  // The announced count is sometimes drawn apart from the number of records that follow, with
  // bounds just outside the 0 to 1000 that the table can use. If it is too small, the last records
  // are not read; if it is too large, the records past the end of the file read as 0 0 0, and
  // their id 0 breaks the ascending order that the search needs.
  std::string text = (roll(random, 10) == 0 ? number(random, -2, 1001)
                                            : std::to_string(count)) +
                     record_end();
  // Ascending identifiers, each naming an earlier record as its parent, but
  // now and then one that no record has.
  // Record 1's parent is never looked up.
  std::vector<int> ids;
  // Runs to the real number of records, not the announced one, so the two can disagree.
  for (int i = 1; i <= count; i++) {
    // Steps of 1 to 3 keep the ids strictly ascending, as the binary search in find_record
    // requires, while leaving gaps: after 7 comes 8, 9 or 10. Even 1001 records reach at most
    // 3003, well inside 16 bits.
    const int id =
        (ids.empty() ? 0 : ids.back()) + 1 + static_cast<int>(roll(random, 3));
    // The empty test comes first, so roll is never asked for an index into an empty list. After id
    // 10 the odd parent is 11, which the next record takes if its own step is 1. The link then
    // points forward, to a record whose head is still 0 when link_heads arrives, and that counts
    // as none. If the next id is 12 or 13, or there is no next record, the search misses and the
    // run stops with 201.
    const int parent =
        ids.empty() || roll(random, 60) == 0
            ? id + 1
            : ids[roll(random, static_cast<unsigned>(ids.size()))];
    // Added after the parent is drawn, so a record cannot pick itself from the list.
    ids.push_back(id);
    // Eight small codes make owners repeat, so the neutral owner 0, a parent with the record's own
    // owner, and repeats on a line all turn up in short tables. The rare draw has bounds one past
    // each end of 0 to 10000. A code out there stops the run only when its record is a head or
    // stands on a line; elsewhere nothing indexes it.
    const std::string owner = roll(random, 100) == 0
                                  ? number(random, -1, 10001)
                                  : std::to_string(roll(random, 8));
    // The fields go in the order in which read_input takes them. Only the gap after the identifier
    // varies; the one before the owner is a single space.
    text += std::to_string(id) + blank(random) + std::to_string(parent) + " " +
            owner + record_end();
  }
  return text;
}

// The output of the largest input, too long to stand in the rows: computed
// once by the program and checked against a separate model of the rules.
// Records 2 to 500 hang under record 1 (owner 0) and so have no head; each
// of records 501 to 1000 hangs under one of them, whose owner differs from
// its own, and takes it as its head.  So the first line counts the owners of
// those parents, and each owner's line lists the owners of the records under
// its parents.
constexpr char largest_output[] =
    "321\r\n"
    "42 7947 8574\r\n"
    "61 2629 2803\r\n"
    "65 2298\r\n"
    "159 486 998\r\n"
    "196 4495\r\n"
    "198 8131\r\n"
    "285 2739 6360\r\n"
    "314 152 5607 5687 9723\r\n"
    "374 5383\r\n"
    "382 8511\r\n"
    "392 1200 5984\r\n"
    "491 2513\r\n"
    "508 1466 7402\r\n"
    "539 4229\r\n"
    "592 245\r\n"
    "602 7102\r\n"
    "635 4571\r\n"
    "653 2591 7128\r\n"
    "656 2933 5626 6877\r\n"
    "664 7787\r\n"
    "679 399 2097 3138 3566 5507 6033 9045\r\n"
    "692 2845\r\n"
    "724 4157\r\n"
    "763 648 3261\r\n"
    "843 2708 9359\r\n"
    "856 6547 9545\r\n"
    "955 8959\r\n"
    "1023 7280\r\n"
    "1029 3954 7793\r\n"
    "1048 7025\r\n"
    "1058 2756 7746\r\n"
    "1060 2122 2423\r\n"
    "1078 8255\r\n"
    "1107 1736\r\n"
    "1147 5918 9863\r\n"
    "1156 7212\r\n"
    "1177 4076\r\n"
    "1204 6901\r\n"
    "1292 1914 2605\r\n"
    "1327 882\r\n"
    "1337 5798 6184\r\n"
    "1391 4701\r\n"
    "1405 1943\r\n"
    "1422 6410\r\n"
    "1473 9027\r\n"
    "1482 2661 3974\r\n"
    "1488 8447 8763\r\n"
    "1587 2840 8564 8815\r\n"
    "1624 877\r\n"
    "1657 2803 9120\r\n"
    "1677 5628\r\n"
    "1713 983\r\n"
    "1739 5363\r\n"
    "1754 2116\r\n"
    "1756 1464\r\n"
    "1762 57\r\n"
    "1798 181\r\n"
    "1804 91\r\n"
    "1814 3372\r\n"
    "1826 2813\r\n"
    "1843 950 5802 6780 7853\r\n"
    "1845 4103\r\n"
    "1878 5002\r\n"
    "1879 6923\r\n"
    "1881 3390 4951\r\n"
    "1949 7263 9980\r\n"
    "2091 9290\r\n"
    "2102 5307\r\n"
    "2151 1699\r\n"
    "2153 8248\r\n"
    "2261 7976\r\n"
    "2271 1273\r\n"
    "2298 6684\r\n"
    "2306 613\r\n"
    "2327 387\r\n"
    "2352 6921\r\n"
    "2403 775 1827 3032\r\n"
    "2495 7645 7839\r\n"
    "2518 2253\r\n"
    "2572 6889\r\n"
    "2580 3294\r\n"
    "2586 5626 8470\r\n"
    "2653 6966\r\n"
    "2669 35\r\n"
    "2694 5205\r\n"
    "2714 2131\r\n"
    "2766 2133\r\n"
    "2789 3493\r\n"
    "2845 6984 7986\r\n"
    "2896 5066 6670\r\n"
    "2901 1873\r\n"
    "2940 5573 9994\r\n"
    "3084 2207 4439 8859\r\n"
    "3110 8505\r\n"
    "3117 7353\r\n"
    "3197 986 4510\r\n"
    "3210 9613\r\n"
    "3239 431 6996 7924\r\n"
    "3249 2765\r\n"
    "3261 8319\r\n"
    "3271 4728\r\n"
    "3279 2024 4199 8970\r\n"
    "3292 4234 5985 7399\r\n"
    "3363 4121\r\n"
    "3488 2919 7153\r\n"
    "3546 60\r\n"
    "3560 3749\r\n"
    "3584 8923\r\n"
    "3593 81\r\n"
    "3622 4073 6601 8933\r\n"
    "3633 608\r\n"
    "3647 4270\r\n"
    "3692 7207\r\n"
    "3713 1861\r\n"
    "3733 5618 5874\r\n"
    "3803 5734\r\n"
    "3816 6750\r\n"
    "3827 4587\r\n"
    "3831 5751\r\n"
    "3840 1588\r\n"
    "3913 2101 4658\r\n"
    "3923 1964\r\n"
    "3924 5712\r\n"
    "3948 2976 7899\r\n"
    "3999 3267\r\n"
    "4067 4180\r\n"
    "4068 1403 6945\r\n"
    "4096 550\r\n"
    "4116 7236\r\n"
    "4167 6014\r\n"
    "4247 519 3048 3260\r\n"
    "4328 6629\r\n"
    "4335 2310 8096\r\n"
    "4429 2956\r\n"
    "4467 1036 1722 5434\r\n"
    "4482 3156\r\n"
    "4487 1855\r\n"
    "4524 6144\r\n"
    "4542 7150\r\n"
    "4544 922 3954\r\n"
    "4562 1345 3336 4129\r\n"
    "4616 11 3076\r\n"
    "4640 7055\r\n"
    "4655 2589\r\n"
    "4718 356 1680 5825\r\n"
    "4738 4986\r\n"
    "4746 9929\r\n"
    "4773 2950\r\n"
    "4781 1478\r\n"
    "4783 3884\r\n"
    "4815 1869\r\n"
    "4854 5503 9726\r\n"
    "4859 2349 9266\r\n"
    "4861 2305\r\n"
    "4916 712\r\n"
    "4997 7594\r\n"
    "5013 8133\r\n"
    "5164 5022\r\n"
    "5172 1424 2784 3678\r\n"
    "5197 1391 3221 4413\r\n"
    "5203 6366\r\n"
    "5290 2427\r\n"
    "5300 2025 3025\r\n"
    "5310 1991\r\n"
    "5337 9505\r\n"
    "5373 5319\r\n"
    "5377 5872\r\n"
    "5396 9503\r\n"
    "5397 2954\r\n"
    "5507 6613\r\n"
    "5532 5916 5974\r\n"
    "5534 1409 2411 5126\r\n"
    "5548 7149\r\n"
    "5609 8062\r\n"
    "5629 1032 1094\r\n"
    "5643 6561\r\n"
    "5672 532\r\n"
    "5728 3689 5536 6883 8792\r\n"
    "5732 2394\r\n"
    "5752 1746 7327\r\n"
    "5776 6408\r\n"
    "5812 239 2045\r\n"
    "5815 6335\r\n"
    "5821 6095\r\n"
    "5824 472\r\n"
    "5830 4999 5350\r\n"
    "5868 3011 7133\r\n"
    "5905 5769\r\n"
    "5950 593 816 5685\r\n"
    "6003 6634\r\n"
    "6048 9121\r\n"
    "6078 6716\r\n"
    "6097 114 1115\r\n"
    "6109 956 4593\r\n"
    "6111 1952\r\n"
    "6129 4498 9124\r\n"
    "6147 246\r\n"
    "6161 146\r\n"
    "6201 7307 9429\r\n"
    "6254 9029 9591\r\n"
    "6260 8258\r\n"
    "6288 1685 3064 9116\r\n"
    "6314 5836\r\n"
    "6343 4101\r\n"
    "6350 6962\r\n"
    "6393 590 3457\r\n"
    "6394 2198 6350 6741\r\n"
    "6411 5155\r\n"
    "6433 7502\r\n"
    "6535 9599\r\n"
    "6570 4294\r\n"
    "6584 6600 8906\r\n"
    "6594 8567\r\n"
    "6638 7325 8464\r\n"
    "6700 7901\r\n"
    "6753 1946 1980 7481\r\n"
    "6769 144 641 3294 9729\r\n"
    "6808 3242 4200 4951 8581\r\n"
    "6816 9770\r\n"
    "6834 8841\r\n"
    "6848 4771 7930\r\n"
    "6867 2888\r\n"
    "6883 9231\r\n"
    "6894 2675 2879 3158\r\n"
    "6933 18 7346\r\n"
    "6955 4191\r\n"
    "6980 6906\r\n"
    "7004 3103 3485 4981 5930 6428\r\n"
    "7115 3944 5320 7243 8892 9787\r\n"
    "7201 2965\r\n"
    "7209 3034\r\n"
    "7246 5141 7967 8966 9287\r\n"
    "7251 8948\r\n"
    "7263 3328 5050\r\n"
    "7339 8542\r\n"
    "7346 6742 7986\r\n"
    "7388 4702\r\n"
    "7415 5314\r\n"
    "7428 3824\r\n"
    "7429 2964\r\n"
    "7430 524\r\n"
    "7460 6011 9886\r\n"
    "7468 4636 7087\r\n"
    "7474 707 3049 6325\r\n"
    "7512 116 5938 9385 9958\r\n"
    "7517 3767\r\n"
    "7548 5663\r\n"
    "7561 4408\r\n"
    "7596 435 7223\r\n"
    "7628 6330\r\n"
    "7634 6931\r\n"
    "7651 3143 8353 8439\r\n"
    "7660 2897 4911\r\n"
    "7687 2253 5373\r\n"
    "7713 2909\r\n"
    "7722 88\r\n"
    "7727 7450\r\n"
    "7733 6275\r\n"
    "7736 4082\r\n"
    "7778 1314 4631 4942 6270\r\n"
    "7917 6290 7890 9140\r\n"
    "7927 9315\r\n"
    "7948 1820\r\n"
    "7979 2817 9612\r\n"
    "8035 2359 6526 9780\r\n"
    "8146 1739 2353 5134\r\n"
    "8160 4000 7340\r\n"
    "8193 1968 9233\r\n"
    "8208 73 5015 5138\r\n"
    "8219 5433\r\n"
    "8231 3099\r\n"
    "8250 4650\r\n"
    "8281 1185\r\n"
    "8306 2800\r\n"
    "8319 3024\r\n"
    "8326 4683 6882\r\n"
    "8337 809 4224\r\n"
    "8362 4637\r\n"
    "8426 909\r\n"
    "8489 8927 9395\r\n"
    "8510 3262 4221\r\n"
    "8559 4007 7497\r\n"
    "8594 2297\r\n"
    "8607 8965\r\n"
    "8616 3030\r\n"
    "8641 1567\r\n"
    "8757 982\r\n"
    "8882 436 9463\r\n"
    "8885 8512\r\n"
    "8914 6563\r\n"
    "8936 9910\r\n"
    "8948 7003\r\n"
    "8968 3309\r\n"
    "9002 4402 4959\r\n"
    "9018 6543\r\n"
    "9035 9909\r\n"
    "9036 7835\r\n"
    "9040 7337 9092\r\n"
    "9226 4748 9886\r\n"
    "9239 590\r\n"
    "9240 3877 3945 7074 8953\r\n"
    "9369 7502\r\n"
    "9375 380 3400\r\n"
    "9390 2179 2426 9600\r\n"
    "9396 31 314\r\n"
    "9473 1000 6475\r\n"
    "9513 5961\r\n"
    "9582 1257 4938\r\n"
    "9603 5898 8843\r\n"
    "9619 2431 9438\r\n"
    "9621 6423\r\n"
    "9623 7718\r\n"
    "9655 1133\r\n"
    "9727 2282 4899\r\n"
    "9786 813 3815 5597\r\n"
    "9788 6368\r\n"
    "9816 5973 8748\r\n"
    "9840 4021 6554\r\n"
    "9876 4925\r\n"
    "9888 9299\r\n"
    "9931 5293\r\n";

}  // namespace

// In the planted rows a place is line and column from 1, and record i stands on line i + 1, after
// the count. It names the field at fault, not the record being worked on: with head owner 10001,
// record 3 leads mark_head_owners to its head, record 2, so the place is 3:5. The rows for listed
// owners need a valid head first, here record 2 with owner 7, or list_owners would have no line to
// put the bad code on. Each planted input holds one fault, so the order of the checks cannot
// change which is reported.
ToolRows kintra_rows() {
  return {
      .faults = {.input = "8\r\n1 0 0\r\n3 1 2\r\n4 3 9\r\n7 4 2\r\n8 3 2\r\n"
                          "10 1 4\r\n12 10 6\r\n15 12 4\r\n",
                 .output = "2\r\n2 9\r\n4 6\r\n",
                 .long_input = chain(60),
                 .long_output = chain_listing(60)},
      .large = {.without_cr = writes_line("0"),
                .one_token = stops(106),
                .ctrl_z = writes_line("0"),
                .bytes_up = writes_line("0"),
                .bytes_down = stops(106),
                .largest = writes(largest_output)},
      .grammar = kintra_input,
      .stops = {106, 201},
      .planted = {
          {"an owner that is no number", "2\r\n1 0 0\r\n3 1 2z\r\n", 106,
           "kintra.sis:3:5: error 106: " + meaning_106 + ": '2z'"},
          {"a count past the table", "1001\r\n", 201,
           "kintra.sis:1:1: error 201: " + meaning_201 + ": '1001'"},
          {"a parent that is not found", "3\r\n1 0 0\r\n3 1 2\r\n4 9 2\r\n",
           201, "kintra.sis:4:3: error 201: " + meaning_201 + ": '9'"},
          {"a head's owner above 10000", "3\r\n1 0 0\r\n2 1 10001\r\n3 2 5\r\n",
           201, "kintra.sis:3:5: error 201: " + meaning_201 + ": '10001'"},
          {"a listed owner above 10000",
           "4\r\n1 0 0\r\n2 1 7\r\n3 2 5\r\n4 3 10001\r\n", 201,
           "kintra.sis:5:5: error 201: " + meaning_201 + ": '10001'"},
          {"a listed owner below 0",
           "4\r\n1 0 0\r\n2 1 7\r\n3 2 -5\r\n4 3 5\r\n", 201,
           "kintra.sis:4:5: error 201: " + meaning_201 + ": '-5'"},
      }};
}
