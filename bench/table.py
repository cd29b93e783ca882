"""The tables of bench/run: python3 bench/table.py ROWS TIMES ROUNDS MARKDOWN
[PAGE].  ROWS as bench/run writes it; TIMES a line per row and round: row
(from 1), round, seconds; PAGE the page's rows as bench/page.mjs prints them
(label, milliseconds, goal in milliseconds), when there are any.  A row's time is the median of its rounds; its ratio to the row
it is measured against, the median of the rounds' ratios (times moments apart)."""
import datetime
import os
import statistics
import sys

def show(head, align, lines, out):
    """Prints a table in aligned columns, and writes it to OUT as Markdown."""
    wide = [max(len(line[k]) for line in [head] + lines) for k in range(len(head))]
    for line in [head] + lines:
        print(" ".join(c.ljust(w) if a == "l" else c.rjust(w)
                       for c, w, a in zip(line, wide, align)).rstrip())
    rule = "".join("---|" if a == "l" else "--:|" for a in align)
    out.write(f"| {' | '.join(head)} |\n|{rule}\n")
    out.writelines(f"| {' | '.join(line)} |\n" for line in lines)


def main():
    rows = [line.split("\t")[:8] for line in open(sys.argv[1])]
    times = [{} for _ in rows]
    for line in open(sys.argv[2]):
        row, round_, seconds = line.split()
        times[int(row) - 1][round_] = float(seconds)
    for r, row in enumerate(rows):  # "same N": the times of row N
        if row[7].startswith("same "):
            times[r] = times[int(row[7].split()[1]) - 1]
    wall = [statistics.median_low(t.values()) if t else 0 for t in times]
    tools, others, remote, jobs, loaded, memory, explained = [], [], [], [], [], [], []
    goals, met = 0, 0
    for r, (label, count, runs, goal, against, table, _, _) in enumerate(rows):
        base, base_ms, ratio, over = ["-", "-"], "-", None, None
        if against != "-":
            b = int(against) - 1
            base, base_ms = rows[b], f"{wall[b] * 1000:,.3f} ms"
            # The rounds that timed both rows.
            ratios = [t / times[b][k] for k, t in times[r].items() if k in times[b]]
            ratio = statistics.median_low(ratios) if ratios else None
            over = None if "-" in (count, base[1]) else int(count) - int(base[1])
        kind, _, limit = goal.partition(" ")
        rate = int(runs) / wall[r] if wall[r] else 0
        ok = (over <= int(limit) if kind == "plus" else
              ratio <= float(limit) if kind == "times" else
              ratio <= 1 / float(limit) if kind == "faster" else
              rate >= float(limit) if kind == "rate" else None)
        goals, met = goals + (ok is not None), met + (ok is True)
        shown_ok = {True: "yes", False: "NO", None: ""}[ok]
        if table in ("4", "6", "7"):
            goal = (f">= {limit}x jobs/s" if kind == "faster" else
                    f"<= {limit}x" if kind == "times" else "")
            {"4": jobs, "6": loaded, "7": explained}[table].append([label, f"{wall[r]:,.3f} s", f"{round(int(runs) / wall[r]):,}",
                         base[0], "-" if ratio is None else f"{ratio:.3f}", goal, shown_ok])
            continue
        if table == "5":
            memory.append([label, f"{int(count):,} KB", base[0],
                           "-" if over is None else f"{over:+,} KB",
                           f"<= +{int(limit):,} KB" if kind == "plus" else "", shown_ok])
            continue
        ms, ratio = f"{wall[r] * 1000:,.3f} ms", "-" if ratio is None else f"{ratio:.3f}"
        if table == "1":
            goal = (f"<= +{int(limit):,}" if kind == "plus" else
                    f"<= {limit}x" if kind == "times" else "")
            tools.append([label, "-" if count == "-" else f"{int(count):,}",
                          "-" if over is None else f"{int(base[1]):,}",
                          "-" if over is None else f"{over:,}", ms, base_ms, ratio, goal,
                          shown_ok])
        elif table == "2":
            others.append([label, ms, base[0], base_ms, ratio,
                           "-" if runs == "1" else f"{round(rate):,}"])
        elif table == "3":
            remote.append([label, ms, f"{round(rate):,}", f">= {int(limit):,}",
                           {True: "yes", False: "NO"}[ok]])
    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                if line.startswith("model name")), "an unknown processor")
    today = datetime.datetime.now(datetime.timezone.utc).date()
    with open(sys.argv[4], "w") as out:
        out.write(f"Measured by `bench/run` on {today}, {cpu}, {os.cpu_count()} cores.\n"
                  "Instructions: callgrind, the whole process. Wall time: hyperfine, the\n"
                  f"median of {sys.argv[3]} rounds that take every row in turn; x floor is "
                  "the median\nof the rounds' ratios. Each row's floor is bench/floor.c "
                  "doing the same\ncase's reads and writes.\n\n")
        show(["case", "instr.", "floor", "+ floor", "wall time", "floor", "x floor", "goal",
              "met"], "lrrrrrrll", tools, out)
        out.write("\nWith no goal: each tool's example as WebAssembly under Node against "
                  "the\nnative run.\n\n")
        show(["case", "wall time", "against", "its time", "x against", "runs/s"], "lrlrrr",
             others, out)
        if remote:
            print()
            out.write("\nAcross machines: the README's commands over two ssh hosts on this\n"
                      "machine (127.0.0.2 and 127.0.0.3), their connections shared; runs/s\n"
                      "counts the jobs done a second.\n\n")
            show(["case", "wall time", "runs/s", "goal", "met"], "lrrll", remote, out)
        if jobs:
            out.write("\nMany jobs: brisel's example in every folder, one run of the whole "
                      "list a timing,\nthe median of the rounds that timed it; x against "
                      "is the median of the\nrounds' ratios of the wall times, so 0.1 is 10 "
                      "times the jobs a second.\n\n")
            print()
            show(["case", "wall time", "jobs/s", "against", "x against", "goal", "met"],
                 "lrrlrll", jobs, out)
        if loaded:
            out.write(f"\nThe same on tmpfs beside {os.cpu_count()} busy loops, one a processor, "
                      "started before\neach timing and stopped after it.\n\n")
            print()
            show(["case", "wall time", "jobs/s", "against", "x against", "goal", "met"],
                 "lrrlrll", loaded, out)
        if explained:
            out.write("\nsisval explain against sisval run over the same folders, "
                      "each tool's example\nand largest input, one run of the whole "
                      "list a timing, the median of the\nrounds that timed it.\n\n")
            print()
            show(["case", "wall time", "jobs/s", "against", "x against", "goal", "met"],
                 "lrrlrll", explained, out)
        if memory:
            out.write("\nThe peak memory of sisval run, folders read from standard input as "
                      "they come.\n\n")
            print()
            show(["case", "peak memory", "against", "more", "goal", "met"], "lrlrll",
                 memory, out)
        print(f"\n{met} of {goals} goals met")
        out.write(f"\n{met} of {goals} goals met.\n")
        page = [line.rstrip("\n").split("\t") for line in open(sys.argv[5])] \
            if len(sys.argv) > 5 else []
        if page:
            lines = [[label, f"{float(ms):,.1f} ms", f"<= {float(goal):,.0f} ms",
                      "yes" if float(ms) <= float(goal) else "NO"]
                     for label, ms, goal in page]
            met_page = sum(line[3] == "yes" for line in lines)
            out.write("\nThe page in headless Chromium (bench/page.mjs): its load from "
                      "the navigation's\nstart, the median of 5 fresh loads; a keystroke "
                      "from its key to the frame\nafter the page took it, the median of 40; a "
                      "largest input from the link\nthat carries it to the frame after the "
                      "Explain view is drawn, the median\nof 10; the jobs from picking the "
                      "zip to the table and to the saved result\nzip, the median of 5.\n\n")
            print()
            show(["case", "time", "goal", "met"], "lrll", lines, out)
            print(f"\n{met_page} of {len(lines)} page goals met")
            out.write(f"\n{met_page} of {len(lines)} page goals met.\n")

main()
