# Array fill and sum: fill a 1000-element array by index, then add it up.
def main():
    t = 0
    for r in range(1, 3001):
        a = [i + r for i in range(1, 1001)]
        t += sum(a)
    print(t)


main()
