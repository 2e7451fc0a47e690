"""A small YAML writer for the generated content: short maps and lists go on one line, the
rest in block style, so that the files read like hand-written ones."""

FLOW_LIMIT = 96


def scalar(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, float):
        s = f"{v:.3f}".rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    if isinstance(v, int):
        return str(v)
    s = str(v)
    if s == "" or any(c in s for c in ":#{}[],&*!|>'\"%@`") or s.strip() != s or s in ("true", "false", "null", "yes", "no"):
        return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'
    return s


def flow(v):
    if isinstance(v, dict):
        return "{" + ", ".join(f"{scalar(k)}: {flow(x)}" for k, x in v.items()) + "}"
    if isinstance(v, (list, tuple)):
        return "[" + ", ".join(flow(x) for x in v) + "]"
    return scalar(v)


def block_keys(v):
    return isinstance(v, dict) and any(k in v for k in ("children", "objects"))


def emit(v, indent=0):
    """Lines of `v` at `indent` spaces, as the value of a key or list item."""
    pad = " " * indent
    out = []
    if isinstance(v, dict):
        for k, x in v.items():
            if isinstance(x, (dict, list, tuple)) and x and not (len(flow(x)) <= FLOW_LIMIT and not block_keys(x)):
                out.append(f"{pad}{scalar(k)}:")
                out.extend(emit(x, indent + 2))
            else:
                out.append(f"{pad}{scalar(k)}: {flow(x)}")
    elif isinstance(v, (list, tuple)):
        for x in v:
            if isinstance(x, dict) and x and not (len(flow(x)) <= FLOW_LIMIT - indent and not block_keys(x)):
                inner = emit(x, indent + 2)
                inner[0] = pad + "- " + inner[0][indent + 2:]
                out.extend(inner)
            elif isinstance(x, (list, tuple)) and x and len(flow(x)) > FLOW_LIMIT:
                out.append(pad + "-")
                out.extend(emit(x, indent + 2))
            else:
                out.append(f"{pad}- {flow(x)}")
    return out


def write(path, doc, comment):
    lines = [f"# {c}" for c in comment.strip().splitlines()]
    lines.append("# Written by tools/content/battlefield.py; edit the generator, then run it again.")
    lines.extend(emit(doc))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
