# Recursive Fibonacci of 27, five times over.
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)


print(sum(fib(27) for _ in range(5)))
