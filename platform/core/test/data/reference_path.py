#!/usr/bin/env python3
"""A small reference for the grid path finder's tests: the cost of the cheapest path, by a plain A*.

Reads one command per line from standard input and answers each with one line:
  path W H CELLS X1 Y1 X2 Y2   CELLS is the grid row by row, '.' walkable and '#' blocked (W * H letters);
                               answers the cheapest cost from (X1, Y1) to (X2, Y2), or "none"
  quit                         ends; so does the end of standard input
A straight step costs 10 and a diagonal one 14; a diagonal step needs both cells beside it walkable.
"""
import heapq
import sys


def cheapest(width, height, cells, start, goal):
    def walkable(x, y):
        return 0 <= x < width and 0 <= y < height and cells[y * width + x] == "."

    if not walkable(*start) or not walkable(*goal):
        return None

    def estimate(x, y):
        dx, dy = abs(x - goal[0]), abs(y - goal[1])
        return 10 * max(dx, dy) + 4 * min(dx, dy)

    best = {start: 0}
    frontier = [(estimate(*start), 0, start)]
    while frontier:
        _, cost, (x, y) = heapq.heappop(frontier)
        if (x, y) == goal:
            return cost
        if cost > best[(x, y)]:
            continue
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if (dx, dy) == (0, 0) or not walkable(x + dx, y + dy):
                    continue
                if dx and dy and not (walkable(x + dx, y) and walkable(x, y + dy)):
                    continue
                step = cost + (14 if dx and dy else 10)
                if step < best.get((x + dx, y + dy), step + 1):
                    best[(x + dx, y + dy)] = step
                    heapq.heappush(frontier, (step + estimate(x + dx, y + dy), step, (x + dx, y + dy)))
    return None


def main():
    for line in sys.stdin:
        words = line.split()
        if not words or words[0] == "quit":
            break
        if words[0] == "path" and len(words) == 8:
            width, height = int(words[1]), int(words[2])
            x1, y1, x2, y2 = (int(w) for w in words[4:8])
            cost = cheapest(width, height, words[3], (x1, y1), (x2, y2))
            answer = "none" if cost is None else str(cost)
        else:
            answer = "bad command"
        sys.stdout.write(answer + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
