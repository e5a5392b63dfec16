"""Random levels for the scripts that compare runs over generated sets."""


def room(rng, widths, heights, odd=False):
    """A closed room of a size drawn from widths and heights (inclusive
    ranges), with one to three boxes, as many goals and a man. odd also puts
    in up to three walls, and now and then leaves a goal out (boxes != goals)
    or the man out."""
    w, h = rng.randint(*widths), rng.randint(*heights)
    rows = [["#"] * w] + [["#"] + [" "] * (w - 2) + ["#"] for _ in range(h - 2)] + [["#"] * w]
    cells = [(r, c) for r in range(1, h - 1) for c in range(1, w - 1)]
    rng.shuffle(cells)
    boxes = rng.randint(1, 3)
    for r, c in cells[:boxes]:
        rows[r][c] = "$"
    for r, c in cells[boxes:2 * boxes]:
        rows[r][c] = "." if not odd or rng.random() > 0.1 else " "
    if odd:
        for r, c in cells[2 * boxes:2 * boxes + rng.randint(0, 3)]:
            rows[r][c] = "#"
    if not odd or rng.random() > 0.02:
        r, c = cells[-1]
        rows[r][c] = "@"
    return ["".join(row) for row in rows]


def turned(rows):
    """The rows turned a quarter clockwise."""
    return ["".join(col) for col in zip(*rows[::-1])]
