-- Integer loop: additions, subtractions and two comparisons per turn.
local j, n = 0, 0
for _ = 1, 100 do
  for _ = 1, 60000 do
    j = j + 7
    if j >= 1000 then j = j - 1000 end
    n = n + j
    if n >= 65521 then n = n - 65521 end
  end
end
print(n)
