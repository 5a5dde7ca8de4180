-- Integer loop: additions, subtractions and two comparisons per turn.
local j, n = 0, 0
for _ = 1, 6000000 do
  j = j + 7
  if j >= 1000 then j = j - 1000 end
  n = n + j
  if n >= 1000003 then n = n - 1000003 end
end
print(n)
