-- Array fill and sum: fill a 1000-element array by index, then add it up.
local t = 0
for r = 1, 3000 do
  local a = {}
  for i = 1, 1000 do a[i] = i + r end
  local s = 0
  for i = 1, #a do s = s + a[i] end
  t = t + s
end
print(t)
