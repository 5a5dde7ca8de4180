# Floating-point arithmetic: pi by the midpoint rule for 4 / (1 + x^2).
def main():
    n = 4000000
    h = 1 / n
    s = 0.0
    for i in range(1, n + 1):
        x = (i - 0.5) * h
        s += 4 / (1 + x * x)
    print(f"{s * h:.10f}")


main()
