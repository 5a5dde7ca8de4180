-- Floating-point arithmetic: pi by the midpoint rule for 4 / (1 + x^2).
local n = 4000000
local h = 1 / n
local s = 0.0
for i = 1, n do
  local x = (i - 0.5) * h
  s = s + 4 / (1 + x * x)
end
print(string.format("%.10f", s * h))
