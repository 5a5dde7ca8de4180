-- Expression evaluation from text: each text compiled and run at run time.
local texts = { "a + b * 2", "(a * 7 + b) % 1000", "(a > b) and (a - b) or (b - a)",
                "#t + string.find(t, 'q', 1, true)", "function(x) return x * b end" }
b, t = 7, "the quick brown fox"
local n = 0
for r = 1, 50000 do
  a = r
  for j = 1, #texts do
    local x = load("return " .. texts[j])()
    if type(x) == "function" then x = x(2) end
    n = n + x
  end
  if n >= 1000003 then n = n - 1000003 end
end
print(math.tointeger(n) or n)
