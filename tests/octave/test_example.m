function test_example()
%TEST_EXAMPLE  docs/examples/loading_grid.m, run as the README says, without a display: it
%   writes its PNG, and the grid it draws is kelmora.loading at each of its points; and the
%   README's MATLAB lines, run, give what their comments say. (The README's command that runs
%   the example is run by the README's own test.)
warning('off', 'Octave:gnuplot-graphics');
out = fullfile(getenv('KELMORA_TEST_WORKDIR'), 'grid.png');
if exist(out, 'file')
    delete(out);
end
q = loading_grid(out, 0.4);
assert(isequal(size(q), [61 61 2]));
f = fopen(out, 'r');
assert(f >= 0, 'loading_grid wrote no file');
signature = fread(f, 8, 'uint8=>uint8').';
fclose(f);
assert(isequal(signature, uint8([137 80 78 71 13 10 26 10])), 'not a PNG');
T = linspace(250, 400, 61);
P = linspace(0, 30, 61);
for i = [1 17 61]
    for j = [1 30 61]
        want = expected_outputs('loading', struct('T', T(i), 'P', P(j), 'y', [0.6 0.4]), 2, false);
        check_bits(reshape(q(i, j, :), 1, 2), want{1}, sprintf('grid point T %g, P %g', T(i), P(j)));
    end
end
readme = fileread(getenv('KELMORA_TEST_README'));
section = readme(strfind(readme, '## From MATLAB or Octave'):end);
stage = getenv('KELMORA_TEST_STAGE');
% The lines of the first MATLAB block, with the build tree's path for the README's.
lines = regexp(section, '```matlab\n(.*?)```', 'tokens', 'once');
lines = strrep(lines{1}, 'build/default/matlab/stage', stage);
eval(lines);
assert(isequal(size(q), [151 3 2]) && isequal(size(dmu.dy), [151 2]) && isequal(size(mu), [151 1]));
check_bits(q1(2), 0.00039225776249405983, 'the README''s q1(2)');
assert(isequal(fieldnames(dq), {'dT'; 'dP'; 'dy'}));
disp('test_example: loading_grid draws the loadings of its grid; the README''s lines do what they say');
end
