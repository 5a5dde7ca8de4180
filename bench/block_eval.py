# Closure calls: a lambda with two parameters and a captured local.
def main():
    step = 3
    b = lambda n, k: n + k + step
    n = 0
    for _ in range(3000):
        for i in range(1, 1001):
            n = b(n, i)
            if n >= 65521:
                n -= 65521
    print(n)


main()
