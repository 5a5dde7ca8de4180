# Integer loop: additions, subtractions and two comparisons per turn.
def main():
    j = n = 0
    for _ in range(6000000):
        j += 7
        if j >= 1000:
            j -= 1000
        n += j
        if n >= 1000003:
            n -= 1000003
    print(n)


main()
