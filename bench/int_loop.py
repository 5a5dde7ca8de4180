# Integer loop: additions, subtractions and two comparisons per turn.
def main():
    j = n = 0
    for _ in range(100):
        for _ in range(60000):
            j += 7
            if j >= 1000:
                j -= 1000
            n += j
            if n >= 65521:
                n -= 65521
    print(n)


main()
