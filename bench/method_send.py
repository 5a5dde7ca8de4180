# Message sends to a class: a method that reads and assigns an instance attribute.
class Counter:
    def __init__(self):
        self.total = 0

    def add(self, k):
        self.total += k
        if self.total >= 65521:
            self.total -= 65521
        return self


def main():
    o = Counter()
    for _ in range(2000):
        for i in range(1, 1001):
            o.add(i)
    print(o.total)


main()
