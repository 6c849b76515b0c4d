classdef DataSet < handle
%DATASET  A data set of components, read from a file or compiled into the library.
%   Made by kelmora.data_set; released (its memory freed) when the last variable holding it
%   is cleared. Name is its identifier, Components the names of its components in order,
%   Count their number: a y of 1 to Count components may be given with it.
    properties (SetAccess = private)
        Name = ''
        Components = {}
        Count = 0
    end
    properties (SetAccess = private, Hidden)
        % The gateway's handle of the data set (0: the one compiled into the library).
        Id = 0
    end
    methods
        function obj = DataSet(path)
            if nargin == 0
                info = kelmora.call('builtin');
            else
                info = kelmora.call('read', path);
            end
            obj.Id = info.id;
            obj.Name = info.name;
            obj.Components = info.components;
            obj.Count = info.count;
        end

        function delete(obj)
            if obj.Id ~= 0
                kelmora.gateway('free', obj.Id);
            end
            % (Octave keeps a deleted object usable: its handle then matches no data set.)
            obj.Id = NaN;
        end
    end
end
