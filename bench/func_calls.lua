-- Function calls: a two-parameter function with a local, called in a loop.
local function mix(n, k)
  local m = n + k + 1
  if m >= 65521 then m = m - 65521 end
  return m
end

local n = 0
for _ = 1, 3000 do
  for i = 1, 1000 do
    n = mix(n, i)
  end
end
print(n)
