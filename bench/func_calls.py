# Function calls: a two-parameter function with a local, called in a loop.
def mix(n, k):
    m = n + k + 1
    if m >= 65521:
        m -= 65521
    return m


def main():
    n = 0
    for _ in range(3000):
        for i in range(1, 1001):
            n = mix(n, i)
    print(n)


main()
