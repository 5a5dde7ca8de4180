-- Recursive Fibonacci of 27, five times over.
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local n = 0
for _ = 1, 5 do n = n + fib(27) end
print(n)
