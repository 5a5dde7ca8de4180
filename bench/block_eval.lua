-- Closure calls: a closure with two parameters and a captured local.
local step = 3
local b = function(n, k) return n + k + step end
local n = 0
for _ = 1, 3000 do
  for i = 1, 1000 do
    n = b(n, i)
    if n >= 65521 then n = n - 65521 end
  end
end
print(n)
