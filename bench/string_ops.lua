-- String concatenation and SUBSTR: build a line from pieces, then scan it.
local alpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
local sub = string.sub
local k, n = 0, 0
for _ = 1, 20000 do
  local s = ""
  for _ = 1, 40 do
    k = k + 5
    if k > 24 then k = k - 24 end
    s = s .. sub(alpha, k, k + 2)
  end
  n = n + #s
  for i = 1, #s - 1 do
    if sub(s, i, i + 1) == "DE" then n = n + 1 end
  end
end
print(n)
