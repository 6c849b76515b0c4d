function check_bits(actual, expected, what)
%CHECK_BITS  Fails unless actual and expected are double arrays of one size and the same bits.
if ~isa(actual, 'double') || ~isreal(actual)
    error('test:class', '%s: a %s, not a real double array', what, class(actual));
end
if ~isequal(size(actual), size(expected))
    error('test:size', '%s: size %s, expected %s', what, mat2str(size(actual)), mat2str(size(expected)));
end
a = typecast(actual(:), 'uint64');
b = typecast(expected(:), 'uint64');
bad = find(a ~= b, 1);
if ~isempty(bad)
    error('test:bits', '%s: element %d is %s (%.17g), expected %s (%.17g)', what, bad, ...
          hex(actual(bad)), actual(bad), hex(expected(bad)), expected(bad));
end
end

function text = hex(x)
% The bit pattern of a double, as 16 hexadecimal digits.
words = typecast(x, 'uint32');
text = sprintf('0x%08x%08x', words(2), words(1));
end
