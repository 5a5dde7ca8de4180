-- Message sends to a class: a method that reads and assigns an instance field.
local Counter = {}
Counter.__index = Counter

function Counter.new()
  return setmetatable({ total = 0 }, Counter)
end

function Counter:add(k)
  self.total = self.total + k
  if self.total >= 65521 then self.total = self.total - 65521 end
  return self
end

local o = Counter.new()
for _ = 1, 2000 do
  for i = 1, 1000 do
    o:add(i)
  end
end
print(o.total)
