#!/usr/bin/env python3
"""Prints the largest include cycle of src/.

A module is a header and the source file of the same name (foo.h and
foo.cpp); a source file without a header of its own (main.cpp, a driver
listed in a table) is a module that nothing includes, so it is never in a
cycle. Module A depends on module B when a file of A includes B's header. The largest set
of modules that all depend on each other, directly or around a loop, is the
cycle that ties the layers together: a change to any header in it can
rebuild, and a move of any routine in it can break, all the others.

    scripts/include_cycle.py            the files of the largest cycle
    scripts/include_cycle.py --edges    also the includes inside it (file -> header)
    scripts/include_cycle.py --count    only the counts
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_tree(src):
    files = {}
    for root, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(root, name), src)
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    files[path] = INCLUDE.findall(f.read())
    return files


def module_of(path, files):
    return os.path.splitext(path)[0]


def strongly_connected(nodes, edges):
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        # Iterative Tarjan: a deep chain of includes must not hit the
        # recursion limit.
        work = [(v, iter(sorted(edges.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    comp.append(w)
                    if w == node:
                        break
                out.append(sorted(comp))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = os.path.join(top, "src")
    files = read_tree(src)
    members = {}
    for path in files:
        members.setdefault(module_of(path, files), []).append(path)
    edges, why = {}, {}
    for path, incs in files.items():
        a = module_of(path, files)
        for inc in incs:
            if inc not in files:
                continue
            b = module_of(inc, files)
            if a != b:
                edges.setdefault(a, set()).add(b)
                why.setdefault((a, b), []).append((path, inc))
    comps = strongly_connected(members.keys(), edges)
    largest = max(comps, key=len)
    cycle_files = sorted(f for m in largest for f in members[m])
    headers = [f for f in cycle_files if f.endswith(".h")]
    print(f"largest include cycle: {len(largest)} modules, {len(headers)} headers, "
          f"{len(cycle_files)} files")
    if "--count" in sys.argv:
        return
    for f in cycle_files:
        print("  " + f)
    if "--edges" in sys.argv:
        inside = set(largest)
        print("includes inside the cycle:")
        for (a, b), pairs in sorted(why.items()):
            if a in inside and b in inside:
                for path, inc in pairs:
                    print(f"  {path} -> {inc}")


if __name__ == "__main__":
    main()
