# String concatenation and SUBSTR: build a line from pieces, then scan it.
def main():
    alpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    k = n = 0
    for _ in range(20000):
        s = ""
        for _ in range(40):
            k += 5
            if k > 24:
                k -= 24
            s += alpha[k - 1:k + 2]
        n += len(s)
        n += sum(1 for i in range(len(s) - 1) if s[i:i + 2] == "DE")
    print(n)


main()
