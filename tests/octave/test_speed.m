function test_speed()
%TEST_SPEED  bench/matlab_speed.m runs and reports both timings of each case (a small run:
%   the figures themselves are measured by hand, never asserted).
text = evalc('ratios = matlab_speed(3000, 3);');
lines = strsplit(strtrim(text), "\n");
assert(numel(lines) == 3, text);
names = {'loading: ', 'loading, P and y expanded: '};
for k = 1:2
    line = lines{k + 1};
    assert(strncmp(line, names{k}, numel(names{k})) && ~isempty(strfind(line, 'C call')) && ...
           ~isempty(strfind(line, 'ratio')) && ~isempty(strfind(line, 'less that')) && ...
           ~isempty(strfind(line, 'from the interpreter')) && ...
           isempty(strfind(line, 'DIFFER')), line);
end
assert(numel(ratios) == 2 && all(ratios > 0));
expect_error(@() matlab_speed(0), 'matlab_speed:arguments');
disp('test_speed: the benchmark runs');
end
