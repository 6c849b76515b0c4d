function out = expected_outputs(name, in, count, derivatives, path)
%EXPECTED_OUTPUTS  What kelmora.<name> must give, from the C interface called directly.
%   in holds the inputs the function takes (fields T, P, y, as the caller gives them). They
%   are expanded to every state here, with repmat, and laid out as kelmora_array takes them
%   (state i's fractions at y[i*count + j]); kelmora_reference calls the library, and its
%   columns are put back into the package's layout: the states along the first dimensions,
%   the components along the last. out is a cell: the value, then (derivatives true) the
%   derivatives in the library's order. path (optional): a data set file the reference reads, in
%   place of the built-in data set.
sizes = {};
for f = {'T', 'P'}
    if isfield(in, f{1})
        sizes{end + 1} = size(in.(f{1}));
    end
end
if isfield(in, 'y')
    sy = size(in.y);
    sizes{end + 1} = sy(1:end - 1);
end
L = max([2, cellfun(@numel, sizes)]);
S = ones(1, L);
for i = 1:numel(sizes)
    s = [sizes{i}, ones(1, L - numel(sizes{i}))];
    S(s ~= 1) = s(s ~= 1);
end
N = prod(S);
T = [];
P = [];
y = [];
if isfield(in, 'T'), T = reshape(expand(in.T, S), [], 1); end
if isfield(in, 'P'), P = reshape(expand(in.P, S), [], 1); end
if isfield(in, 'y')
    sy = size(in.y);
    states = [sy(1:end - 1), ones(1, L - numel(sy) + 1)];
    full = expand(reshape(in.y, [states, count]), [S, count]);
    y = reshape(reshape(full, N, count).', [], 1);
end
kinds = struct('molecular_weight', {{'mixture'}}, 'enthalpy', {{'mixture', 'mixture'}}, ...
               'heat_capacity', {{'mixture', 'mixture'}}, ...
               'loading', {{'component', 'component', 'component', 'pair'}}, ...
               'loading_parameters', {{'component', 'pair', 'pair', 'pair'}}, ...
               'mass_transfer', {{'component', 'component'}}, ...
               'viscosity', {{'mixture', 'mixture', 'component'}});
kind = kinds.(name);
if ~derivatives
    kind = kind(1);
end
out = cell(1, numel(kind));
if nargin < 5
    [out{:}] = kelmora_reference(name, N, count, T, P, y, derivatives);
else
    [out{:}] = kelmora_reference(name, N, count, T, P, y, derivatives, path);
end
% The states' shape as the package gives it: trailing ones dropped.
St = S;
while ~isempty(St) && St(end) == 1
    St(end) = [];
end
if isempty(St)
    Sc = 1;
else
    Sc = St;
end
for o = 1:numel(kind)
    switch kind{o}
        case 'mixture'
            out{o} = reshape(out{o}, [Sc, 1]);
        case 'component'
            out{o} = reshape(reshape(out{o}, count, N).', [Sc, count]);
        case 'pair'
            % C: (i*count + j)*count + k, the derivative of q_j by y_k (or by a parameter of
            % component k); here (i, j, k).
            out{o} = reshape(permute(reshape(out{o}, [count, count, N]), [3 2 1]), [Sc, count, count]);
    end
end
end

function b = expand(a, S)
s = size(a);
s = [s, ones(1, numel(S) - numel(s))];
f = S;
f(s == S) = 1;
b = repmat(a, f);
end
