# Expression evaluation from text: each text compiled and run at run time.
def main():
    texts = ["a + b * 2", "(a * 7 + b) % 1000", "a - b if a > b else b - a",
             "len(t) + t.find('q') + 1", "lambda x: x * b"]
    env = {"a": 0, "b": 7, "t": "the quick brown fox"}
    n = 0
    for r in range(1, 50001):
        env["a"] = r
        for text in texts:
            x = eval(text, env)
            if callable(x):
                x = x(2)
            n += x
        if n >= 1000003:
            n -= 1000003
    print(n)


main()
